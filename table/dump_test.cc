/*
 * Checks the dumps in two ways: chosen lines are compared with their exact text, and whole dumps
 * are read back through readTableRows and checkRows and compared with the table they came from.
 * Both use awkwardTable, whose values follow a formula, so that an expected line can be worked out
 * from the weapon number.
 */
#include "table/dump.h"

#include <gtest/gtest.h>

#include <sstream>

#include "table/row_check.h"

namespace table {
namespace {

// A table whose names hold every byte from 1 to 255 (17 names of 15), the characters CSV
// quotes for, and the shortest and longest names; values from 0 to 255.
WeaponTable awkwardTable() {
  WeaponTable weapons(245);
  for (int index = 0; index < 245; ++index) {
    for (int value = 0; value < 11; ++value) {
      // The values run on from weapon to weapon and wrap after 255: weapon 24, at index 23, starts
      // at 23 * 11 = 253 and goes on 254, 255, 0, 1.
      weapons[index].values[value] = static_cast<std::uint8_t>((index * 11 + value) % 256);
    }
    if (index < 17) {
      // Index 0 gets the bytes 1 to 15 and index 16 gets 241 to 255. Zero is left out because it
      // ends a name.
      for (int byte = index * 15 + 1; byte <= index * 15 + 15; ++byte) {
        weapons[index].name += static_cast<char>(byte);
      }
    }
  }
  const char* names[] = {"", "a,b", "say \"hi\"", " lead", "trail ", "Heavy Siege Gun", "x"};
  // These begin at index 20, behind the names made of bytes, so the empty name belongs to weapon
  // 21 and "x" to weapon 27.
  for (int index = 0; index < 7; ++index) weapons[20 + index].name = names[index];
  return weapons;
}

std::string line(const std::string& text, int number) {
  std::istringstream lines(text);
  std::string each;
  for (int at = 1; at <= number; ++at) std::getline(lines, each);
  return each;
}

// The table read back from a dump by the import's own reading and check.
WeaponTable readBack(const std::string& text) {
  RowsRead rows = readTableRows(text);
  CheckedRows checked = checkRows(rows.rows);
  EXPECT_EQ(rows.errors, std::vector<std::string>{});
  EXPECT_EQ(checked.errors, std::vector<std::string>{});
  WeaponTable weapons(245);
  for (const WeaponUpdate& weapon : checked.weapons) {
    EXPECT_EQ(weapon.line, weapon.number + 1);
    WeaponRecord& record = weapons[weapon.number - 1];
    record.name = std::get<std::string>(weapon.fields[0].value());
    for (int value = 0; value < 11; ++value) {
      // Field 0 is the name, so values[5] comes from fields[6]. std::get throws if a field comes
      // back as the other kind.
      record.values[value] = std::get<std::uint8_t>(weapon.fields[value + 1].value());
    }
  }
  return weapons;
}

TEST(DumpCsv, WritesAHeaderAndOneRecordPerWeapon) {
  std::string text = dumpCsv(awkwardTable());
  EXPECT_EQ(line(text, 1),
            "number,weaponName,projectileSize,unknownAp,apValue,heValue,accuracy,range,hvapValue,"
            "heatValue,unknownA,unknownB,unknownC");
  EXPECT_EQ(line(text, 2), "1,☺☻♥♦♣♠•◘○◙♂♀♪♫☼,0,1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(line(text, 3), "2,►◄↕‼¶§▬↨↑↓→←∟↔▲,11,12,13,14,15,16,17,18,19,20,21");
  EXPECT_EQ(line(text, 22), "21,\"\",220,221,222,223,224,225,226,227,228,229,230");
  EXPECT_EQ(line(text, 23), "22,\"a,b\",231,232,233,234,235,236,237,238,239,240,241");
  EXPECT_EQ(line(text, 24), "23,\"say \"\"hi\"\"\",242,243,244,245,246,247,248,249,250,251,252");
  EXPECT_EQ(line(text, 25), "24,\" lead\",253,254,255,0,1,2,3,4,5,6,7");
  EXPECT_EQ(line(text, 26), "25,\"trail \",8,9,10,11,12,13,14,15,16,17,18");
  EXPECT_EQ(line(text, 246).substr(0, 4), "245,");
  // One header and 245 records. Byte 10 in the name of weapon 1 is written as a symbol, so it adds
  // no line feed to the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 246);
}

TEST(DumpJson, WritesOneObjectPerWeaponOnItsOwnLine) {
  std::string text = dumpJson(awkwardTable());
  EXPECT_EQ(line(text, 1), "[");
  EXPECT_EQ(line(text, 23),
            "  {\"number\":22,\"weaponName\":\"a,b\",\"projectileSize\":231,\"unknownAp\":232,"
            "\"apValue\":233,\"heValue\":234,\"accuracy\":235,\"range\":236,\"hvapValue\":237,"
            "\"heatValue\":238,\"unknownA\":239,\"unknownB\":240,\"unknownC\":241},");
  EXPECT_TRUE(line(text, 24).starts_with("  {\"number\":23,\"weaponName\":\"say \\\"hi\\\"\","))
      << line(text, 24);
  EXPECT_EQ(line(text, 246).back(), '}');
  EXPECT_EQ(line(text, 247), "]");
  // 245 objects and the two brackets.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 247);
}

TEST(DumpTable, ImportReadsBackEveryByteFromEitherForm) {
  WeaponTable weapons = awkwardTable();
  EXPECT_EQ(readBack(dumpTable(weapons, TableFormat::Csv)), weapons);
  EXPECT_EQ(readBack(dumpTable(weapons, TableFormat::Json)), weapons);
}

}  // namespace
}  // namespace table
