/*
 * Runs the comparison of the nation files end to end: a TableGame provides the files, its change
 * calls set single fields in chosen files, readNationTables loads them, and findDifferences and
 * differenceLine are held against the expected result. Tables already read do not follow later
 * changes, so each change must come before the reading that is to see it.
 */
#include "table/diff.h"

#include <gtest/gtest.h>

#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

TEST(DiffTables, FindsNothingWhereOnlyBytesOutsideTheFieldsDiffer) {
  TableGame game;  // its files differ in every byte outside the fields
  EXPECT_EQ(findDifferences(readNationTables()), std::vector<Difference>{});
}

TEST(DiffTables, NamesEachFieldOnWhichTheFilesDisagree) {
  TableGame game;
  // Two files get values of their own, while OBPZ, OBMA and OBJA keep the demo value: three of
  // five, so there is still a majority to be apart from.
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  game.change(12, 6, std::uint8_t{91}, {"OBUS"});
  game.change(3, 0, std::string("Gesch\x81tz"), {"OBPZ", "OBMA"});
  game.change(245, 11, std::uint8_t{0}, {"OBJA"});
  NationTables tables = readNationTables();
  std::vector<Difference> differences = findDifferences(tables);
  // Four changes make three differences, since both changes of weapon 12 fall on one field.
  ASSERT_EQ(differences.size(), 3u);
  EXPECT_EQ(differences[0].weapon, 3);
  EXPECT_EQ(differences[0].field, 0);
  EXPECT_EQ(differences[1].weapon, 12);
  EXPECT_EQ(differences[2].weapon, 245);
  // Table 0 is OBPZ, whose range was not changed. Weapon 12 is at index 11, and field 6 is
  // values[5] because the name, field 0, is stored apart.
  std::uint8_t range = (*tables.tables[0])[11].values[5];
  std::string name = "\"Kestrel Lance\"";
  EXPECT_EQ(differenceLine(differences[0]), "weapon 3 " + name +
                                                ", weaponName: OBPZ \"Geschütz\", OBBR " + name +
                                                ", OBMA \"Geschütz\", OBJA " + name + ", OBUS " +
                                                name + "; apart from the majority: OBPZ OBMA");
  EXPECT_EQ(differenceLine(differences[1]),
            "weapon 12 \"" + demoWeaponName(12) + "\", range: OBPZ " + std::to_string(range) +
                ", OBBR 95, OBMA " + std::to_string(range) + ", OBJA " + std::to_string(range) +
                ", OBUS 91; apart from the majority: OBBR OBUS");
}

TEST(DiffTables, ComparesNamesUpToTheirZeroByteOnly) {
  TableGame game;
  game.change(7, 0, std::string("Pak 40 long one"), {"OBPZ", "OBBR"});
  // Behind the zero byte, OBPZ and OBBR keep "long one", the others the demo name.
  game.change(7, 0, std::string("Pak 40"), {});
  EXPECT_EQ(findDifferences(readNationTables()), std::vector<Difference>{});
  game.change(7, 0, std::string("Flak 15 charsXY"), {"OBUS"});
  std::vector<Difference> differences = findDifferences(readNationTables());
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].values.back(), (FileValue{"OBUS", std::string("Flak 15 charsXY")}));
}

TEST(DiffTables, ComparesTheFilesThatAreThere) {
  TableGame game;
  game.remove("OBMA");
  game.change(1, 1, std::uint8_t{7}, {"OBPZ"});
  // With OBMA gone, 8 is held by three of the four files left and is the majority.
  game.change(1, 1, std::uint8_t{8}, {"OBBR", "OBJA", "OBUS"});
  NationTables tables = readNationTables();
  EXPECT_EQ(tables.missing, std::vector<std::string>{"OBMA"});
  std::vector<Difference> differences = findDifferences(tables);
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(
      differenceLine(differences[0]),
      "weapon 1 \"" + demoWeaponName(1) +
          "\", projectileSize: OBPZ 7, OBBR 8, OBJA 8, OBUS 8; apart from the majority: OBPZ");
}

}  // namespace
}  // namespace table
