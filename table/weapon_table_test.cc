/*
 * Checks how the bytes of a nation file become weapon records, and how a file that gives no table
 * is classified and described. Except for the read error test, the file tests write bytes into a
 * temporary game directory and pass a bare file name to readNationTable; tableProblem turns the
 * same result into text. The last test needs no file: it checks the display, label and edit offset
 * of one record built in memory.
 */
#include "table/weapon_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/layout.h"
#include "support/test_support.h"
#include "table/demo_table.h"

namespace table {
namespace {

using testing_support::TemporaryGameDirectory;
using Bytes = std::vector<std::uint8_t>;

TEST(TableRead, ReadsEachWeaponAtItsOffsets) {
  TemporaryGameDirectory game;
  Bytes bytes = demoNationFile();
  // Distinct values make swapped fields show up, and 0 and 255 cover both ends of a byte.
  const std::uint8_t weaponOne[] = {4, 8, 15, 16, 23, 42, 108, 0, 255, 1, 2};
  for (int index = 0; index < 11; ++index) {
    bytes[offsetOf(testing_support::ValueFields[index], 1)] = weaponOne[index];
  }
  bytes[6995] = 77;  // heatValue of weapon 245, the last byte of any field
  game.writeFile("OBBR", bytes);
  TableRead read = readNationTable("OBBR");
  // Fatal on failure, because the indexing below would run past the end of an empty table.
  ASSERT_EQ(read.status, TableStatus::Read);
  ASSERT_EQ(read.weapons.size(), 245u);
  EXPECT_EQ(read.weapons[0].name, demoWeaponName(1));
  EXPECT_EQ(read.weapons[0].values,
            (std::array<std::uint8_t, 11>{4, 8, 15, 16, 23, 42, 108, 0, 255, 1, 2}));
  EXPECT_EQ(read.weapons[244].values[7], 77);
  for (int number = 1; number <= 245; ++number) {
    EXPECT_EQ(read.weapons[number - 1].name, demoWeaponName(number)) << number;
  }
}

TEST(TableRead, ReadsNamesAsTheEditorDoes) {
  TemporaryGameDirectory game;
  Bytes bytes = demoNationFile();
  // Exactly 15 characters and no terminator, so the name must end at the slot's edge and not run
  // on into weapon 2 at offset 30.
  std::copy_n("Heavy Siege Gun", 15, &bytes[15]);  // weapon 1 fills its slot
  // The literal has 14 characters; the fifteenth byte copied is its own terminating zero.
  std::copy_n("Pak\0junk after", 15, &bytes[30]);  // weapon 2 ends at its zero byte
  bytes[45] = 0;                                   // weapon 3 is empty
  game.writeFile("OBPZ", bytes);
  TableRead read = readNationTable("OBPZ");
  ASSERT_EQ(read.status, TableStatus::Read);
  EXPECT_EQ(read.weapons[0].name, "Heavy Siege Gun");
  EXPECT_EQ(read.weapons[1].name, "Pak");
  EXPECT_EQ(read.weapons[2].name, "");
}

TEST(TableRead, TellsWhyAFileGivesNoTable) {
  TemporaryGameDirectory game;
  // One byte short is refused although the last field byte, at offset 6995, is present: the limit
  // is the whole table.
  game.writeFile("OBMA", Bytes(6999, 1));
  std::filesystem::create_directory(game.path() / "OBJA");
  // A blocking open of a FIFO for reading waits for a writer, and none ever comes here.
  mkfifo((game.path() / "OBUS").c_str(), 0644);
  struct Case {
    const char* name;
    TableStatus status;
    std::string problem;
  };
  const Case cases[] = {
      {"OBBR", TableStatus::Missing, "OBBR: missing"},
      {"OBJA", TableStatus::NotRegular, "OBJA: not a regular file"},
      {"OBUS", TableStatus::NotRegular, "OBUS: not a regular file"},
      {"OBMA", TableStatus::TooShort, "OBMA: too short for the weapon table (6999 bytes of 7000)"},
  };
  for (const Case& c : cases) {
    TableRead read = readNationTable(c.name);
    EXPECT_EQ(read.status, c.status) << c.name;
    EXPECT_EQ(tableProblem(c.name, read), c.problem) << c.name;
    EXPECT_TRUE(read.weapons.empty()) << c.name;
  }
  game.writeFile("OBMA", Bytes(7000, 1));
  EXPECT_EQ(readNationTable("OBMA").status, TableStatus::Read);
  // The message comes from the record alone, so no OBPZ has to exist.
  EXPECT_EQ(tableProblem("OBPZ",
                         {TableStatus::Unreadable, {}, platform::FileError::system(EACCES), 0, {}}),
            "OBPZ: Permission denied");
}

// A read that fails is told by its own error, not as a file too short: /proc/self/mem passes
// for a regular file, and reading it at offset 0 fails with EIO.
TEST(TableRead, TellsAReadErrorByItsCause) {
  TableRead read = readNationTable("/proc/self/mem");
  EXPECT_EQ(read.status, TableStatus::Unreadable);
  EXPECT_EQ(tableProblem("mem", read), "mem: Input/output error");
}

// Games copied from a file system that ignores case may name their files "obpz" or "Obpz".
TEST(TableRead, FindsAFileWhoseNameDiffersOnlyInCase) {
  TemporaryGameDirectory game;
  game.writeFile("obpz", Bytes(7000, 2));
  // Needs a file system that distinguishes case; otherwise this file and the next would be one.
  game.writeFile("ObBr", Bytes(7000, 3));
  game.writeFile("obbr", Bytes(7000, 4));
  game.writeFile("OBMA", Bytes(7000, 5));
  game.writeFile("obma", Bytes(7000, 6));
  TableRead lower = readNationTable("OBPZ");
  ASSERT_EQ(lower.status, TableStatus::Read);
  EXPECT_EQ(lower.weapons[0].values[0], 2);
  TableRead both = readNationTable("OBBR");
  EXPECT_EQ(both.status, TableStatus::Ambiguous);
  EXPECT_EQ(tableProblem("OBBR", both),
            "OBBR: more than one file has this name but for case: ObBr, obbr");
  EXPECT_EQ(readNationTable("OBMA").weapons[0].values[0], 5);  // the exact name first
}

TEST(TableRead, ShowsAndWritesEachKindOfField) {
  // Field 0 is the name and field i is values[i - 1], so each number here equals its field index.
  WeaponRecord weapon{"Pak \"40\"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_EQ(shownValue(fieldValue(weapon, 0)), "\"Pak \\\"40\\\"\"");
  EXPECT_EQ(shownValue(fieldValue(weapon, 6)), "6");
  // Byte 0x81 is ü in code page 437.
  EXPECT_EQ(shownValue(FieldValue(std::string("Gesch\x81tz"))), "\"Geschütz\"");
  EXPECT_EQ(fieldLabel(12, 6), "weapon 12, range");
  // Name slots are 15 bytes apart, so weapon 12 starts at 12 * 15 = 180.
  EXPECT_EQ(fieldEdit(12, 0, fieldValue(weapon, 0)), data::FieldEdit::ofName(180, "Pak \"40\""));
  EXPECT_EQ(fieldEdit(245, 2, fieldValue(weapon, 2)), data::FieldEdit::ofNumber(5240, 2));
  EXPECT_EQ(fieldEdit(1, 11, fieldValue(weapon, 11)), data::FieldEdit::ofNumber(6251, 11));
}

}  // namespace
}  // namespace table
