/*
 * Checks changeTo and the line made from its result on the nation files of a test game. The tests
 * alter chosen files, read the tables again and compare the change found.
 */
#include "table/changes.h"

#include <gtest/gtest.h>

#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

TEST(TableChanges, ListsTheFilesThatHoldAnotherValue) {
  TableGame game;
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  game.change(12, 6, std::uint8_t{91}, {"OBJA"});
  NationTables tables = readNationTables();
  // Weapon 12 is at index 11, and field 6 at index 5 of the values. This file was not altered, so
  // its value serves as the new one.
  std::uint8_t range = (*tables.tables[0])[11].values[5];
  EXPECT_EQ(
      changeTo(tables, 12, 6, range),
      (FieldChange{12, 6, range, {{"OBBR", std::uint8_t{95}}, {"OBJA", std::uint8_t{91}}}, false}));
  EXPECT_EQ(changeLine(*changeTo(tables, 12, 6, range)),
            "weapon 12, range: OBBR 95 -> " + std::to_string(range) + ", OBJA 91 -> " +
                std::to_string(range));
  // Weapon 13 was left as it was, so every file holds the value already and there is no change.
  EXPECT_EQ(changeTo(tables, 13, 6, (*tables.tables[0])[12].values[5]), std::nullopt);
}

TEST(TableChanges, ShowsTheOldValueOnceWhenEveryFileHeldIt) {
  TableGame game;
  // With one file gone, the four left count as every file.
  game.remove("OBUS");
  game.change(3, 0, std::string("Pak 40"), {"OBPZ", "OBBR", "OBMA", "OBJA"});
  NationTables tables = readNationTables();
  // Byte 0x81 is ü in code page 437; the expected lines show it as UTF-8.
  std::optional<FieldChange> change = changeTo(tables, 3, 0, std::string("Pak \x81"));
  ASSERT_TRUE(change);
  EXPECT_TRUE(change->everyFileAlike);
  EXPECT_EQ(change->before.size(), 4u);
  EXPECT_EQ(changeLine(*change), "weapon 3, weaponName: \"Pak 40\" -> \"Pak ü\"");
  game.change(3, 0, std::string("Pak 41"), {"OBJA"});
  change = changeTo(readNationTables(), 3, 0, std::string("Pak \x81"));
  EXPECT_EQ(changeLine(*change),
            "weapon 3, weaponName: OBPZ \"Pak 40\" -> \"Pak ü\", OBBR "
            "\"Pak 40\" -> \"Pak ü\", OBMA \"Pak 40\" -> \"Pak ü\", OBJA "
            "\"Pak 41\" -> \"Pak ü\"");
}

}  // namespace
}  // namespace table
