/*
 * Checks importChanges on a demo game: fields the files already hold yield no change, and a file
 * that differs from the others is brought to the imported value.
 */
#include "table/import.h"

#include <gtest/gtest.h>

#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

WeaponUpdate update(int number, std::vector<std::pair<int, FieldValue>> fields) {
  WeaponUpdate weapon{number + 1, number, {}};
  for (auto& [field, value] : fields) weapon.fields[field] = value;
  return weapon;
}

TEST(ImportChanges, LeavesOutWhatEveryFileHoldsAlready) {
  TableGame game;
  NationTables tables = readNationTables();
  // Weapon 12 is at index 11, and values leaves out the name, so field 6 is values[5].
  const WeaponRecord& twelve = (*tables.tables[0])[11];
  // Flipping the lowest bit gives field 7 a value that surely differs from the held one.
  std::vector<WeaponUpdate> weapons = {
      update(12,
             {{0, twelve.name}, {6, twelve.values[5]}, {7, std::uint8_t(twelve.values[6] ^ 1)}}),
      update(1, {{0, std::string("New name")}}),
  };
  std::vector<FieldChange> changes = importChanges(tables, weapons);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].weapon, 12);
  EXPECT_EQ(changes[0].field, 7);
  EXPECT_TRUE(changes[0].everyFileAlike);
  EXPECT_EQ(changeLine(changes[1]),
            "weapon 1, weaponName: \"" + demoWeaponName(1) + "\" -> \"New name\"");
}

TEST(ImportChanges, BringsFilesThatDriftedApartToTheImportedValue) {
  TableGame game;
  game.change(5, 3, std::uint8_t{9}, {});
  // Only OBUS now differs from the imported 9, so the change line names it alone.
  game.change(5, 3, std::uint8_t{10}, {"OBUS"});
  std::vector<FieldChange> changes =
      importChanges(readNationTables(), {update(5, {{3, std::uint8_t{9}}})});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changeLine(changes[0]), "weapon 5, apValue: OBUS 10 -> 9");
}

}  // namespace
}  // namespace table
