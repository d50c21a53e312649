/*
 * Checks the majority rule on plain lists of bytes, then the repair and the source warnings on
 * nation files that the fixture alters. The later tests call readNationTables again after each
 * alteration, because tables read earlier do not show it.
 */
#include "table/majority.h"

#include <gtest/gtest.h>

#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

// Gives each byte to the file at the same place in NationFileNames, so the list may not be longer
// than that.
std::vector<FileValue> valuesOf(const std::vector<int>& bytes) {
  std::vector<FileValue> values;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    values.push_back({NationFileNames[index], static_cast<std::uint8_t>(bytes[index])});
  }
  return values;
}

TEST(Majority, IsTheValueMoreThanHalfTheFilesHold) {
  struct Case {
    std::vector<int> bytes;
    std::optional<int> majority;
    std::vector<std::string> apart;
  };
  // In 7, 7, 8, 8, 1 the largest group is 2 of 5, and 7, 7, 1, 1 is a tie; neither is more than
  // half, so all files stand apart.
  const Case cases[] = {
      {{1, 1, 1, 1, 1}, 1, {}},
      {{7, 1, 1, 1, 1}, 1, {"OBPZ"}},
      {{7, 7, 1, 1, 1}, 1, {"OBPZ", "OBBR"}},
      {{7, 7, 8, 8, 1}, std::nullopt, {"OBPZ", "OBBR", "OBMA", "OBJA", "OBUS"}},
      {{7, 1, 1, 1}, 1, {"OBPZ"}},
      {{7, 7, 1, 1}, std::nullopt, {"OBPZ", "OBBR", "OBMA", "OBJA"}},
      {{7, 1}, std::nullopt, {"OBPZ", "OBBR"}},
  };
  for (const Case& each : cases) {
    std::vector<FileValue> values = valuesOf(each.bytes);
    std::optional<FieldValue> majority = majorityValue(values);
    ASSERT_EQ(majority.has_value(), each.majority.has_value()) << each.bytes.size();
    if (majority) {
      EXPECT_EQ(std::get<std::uint8_t>(*majority), *each.majority);
    }
    EXPECT_EQ(outliers(values), each.apart);
  }
}

TEST(Majority, RepairsEachFieldOrNamesTheOnesWithoutOne) {
  TableGame game;
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  // Three of the five files now hold "Pak", so the altered name is the majority and the two
  // untouched files are the ones to repair.
  game.change(3, 0, std::string("Pak"), {"OBPZ", "OBMA", "OBUS"});
  MajorityRepair repair = majorityChanges(readNationTables());
  EXPECT_EQ(repair.undecided, std::vector<std::string>{});
  ASSERT_EQ(repair.changes.size(), 2u);
  // Changes come in order of weapon, so weapon 3 is first although weapon 12 was altered first.
  EXPECT_EQ(changeLine(repair.changes[0]), "weapon 3, weaponName: OBBR \"" + demoWeaponName(3) +
                                               "\" -> \"Pak\", OBJA \"" + demoWeaponName(3) +
                                               "\" -> \"Pak\"");
  EXPECT_EQ(repair.changes[1].before, (std::vector<FileValue>{{"OBBR", std::uint8_t{95}}}));
  // The field is now split into 95 once, 96 twice and the untouched value twice, so no value has
  // three of five.
  game.change(12, 6, std::uint8_t{96}, {"OBPZ", "OBMA"});
  EXPECT_EQ(majorityChanges(readNationTables()).undecided.size(), 1u);
}

TEST(Majority, WarnsWhereTheSourceAloneHoldsAValue) {
  TableGame game;
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  NationTables tables = readNationTables();
  EXPECT_EQ(loneSourceWarnings(tables, nationIndex("OBBR")).size(), 1u);
  // OBPZ agrees with the majority here; the warning belongs only to the file that stands alone.
  EXPECT_EQ(loneSourceWarnings(tables, nationIndex("OBPZ")), std::vector<std::string>{});
  // Leaves OBPZ and OBBR, which still differ.
  game.remove("OBMA");
  game.remove("OBJA");
  game.remove("OBUS");
  EXPECT_EQ(loneSourceWarnings(readNationTables(), nationIndex("OBBR")), std::vector<std::string>{})
      << "with two files, neither is the odd one";
}

}  // namespace
}  // namespace table
