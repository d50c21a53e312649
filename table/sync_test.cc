/*
 * Checks the changes that make the other nation files follow one source, first as computed from
 * tables read off disk, then as written through held files. Each test plants its differences
 * before it reads any table. The second reads the files again after the write, so that what is on
 * disk is judged.
 */
#include "table/sync.h"

#include <gtest/gtest.h>

#include "table/diff.h"
#include "table/held_files.h"
#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

TEST(SyncTables, GivesTheOthersTheSourceValueWhereOneDiffers) {
  TableGame game;
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  game.change(200, 0, std::string("Renamed"), {"OBPZ"});
  NationTables tables = readNationTables();
  // Weapon 12 is at index 11 and field 6 at values[5], since field 0, the name, is not in values.
  std::uint8_t range = (*tables.tables[0])[11].values[5];
  std::string name = demoWeaponName(200);
  std::vector<FieldChange> fromPz = syncChanges(tables, nationIndex("OBPZ"));
  ASSERT_EQ(fromPz.size(), 2u);
  EXPECT_EQ(changeLine(fromPz[0]), "weapon 12, range: OBBR 95 -> " + std::to_string(range));
  EXPECT_EQ(changeLine(fromPz[1]), "weapon 200, weaponName: OBBR \"" + name +
                                       "\" -> \"Renamed\", OBMA \"" + name +
                                       "\" -> \"Renamed\", OBJA \"" + name +
                                       "\" -> \"Renamed\", OBUS \"" + name + "\" -> \"Renamed\"");
  // From OBBR, 95 goes to the four others, while weapon 200 is renamed in OBPZ alone.
  std::vector<FieldChange> fromBr = syncChanges(tables, nationIndex("OBBR"));
  ASSERT_EQ(fromBr.size(), 2u);
  EXPECT_EQ(fromBr[0].value, FieldValue(std::uint8_t{95}));
  EXPECT_EQ(fromBr[0].before.size(), 4u);
  EXPECT_EQ(changeLine(fromBr[1]), "weapon 200, weaponName: OBPZ \"Renamed\" -> \"" + name + "\"");
}

TEST(SyncTables, WrittenChangesLeaveNoDifference) {
  TableGame game;
  game.remove("OBJA");
  game.change(1, 0, std::string("Heavy Siege Gun"), {"OBMA"});
  game.change(1, 0, std::string("Pak"), {"OBUS"});
  // Two of the four files left hold 255, but OBMA's value wins: the source decides, not a count.
  game.change(245, 10, std::uint8_t{255}, {"OBPZ", "OBUS"});
  platform::NationFileAccess files;
  data::ChangeJournal journal;
  HeldFiles held = holdNationFiles(files, journal);
  NationTables tables = held.tables;
  HeldWrite written = writeHeldChanges(
      held, changeOfFields(syncChanges(tables, nationIndex("OBMA"))), files, journal, "test");
  EXPECT_EQ(written.errors, std::vector<std::string>{});
  EXPECT_EQ(findDifferences(readNationTables()), std::vector<Difference>{});
  game.expect(1, 0, std::string("Heavy Siege Gun"));
  game.expect(245, 10, (*tables.tables[nationIndex("OBMA")])[244].values[9]);
  EXPECT_EQ(game.differences(), "");
}

}  // namespace
}  // namespace table
