// The subcommands on game directories: what they print, how they end, and every byte of every
// nation file afterwards.

#include "table/commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "support/file_spy.h"
#include "table/dump.h"
#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;
using testing_support::FileAccessSpy;
using testing_support::FileFault;

// What one subcommand printed and how it ended.
struct CommandRun {
  // -1 is none of the exit statuses in commands.h, so a run that was never filled in cannot pass
  // for a finished command.
  int status = -1;
  std::string out;
  std::string err;
};

// Leaves the selection at its default, so the whole table is dumped. Report and messages go to
// separate streams, which lets a test prove that a failing command printed no part of a table.
CommandRun dump(const std::string& file, TableFormat format) {
  std::ostringstream out, err;
  int status = runDump(file, format, out, err);
  return {status, out.str(), err.str()};
}

CommandRun diff() {
  std::ostringstream out, err;
  int status = runDiff(ReportFormat::Text, out, err);
  return {status, out.str(), err.str()};
}

// The braces fill the first two members of WriteOptions by position, dryRun and files; the others
// keep their defaults, so nothing is forced and no majority is taken. Reordering those members
// would change what is passed here.
CommandRun sync(const std::string& from, FileAccessSpy& files, bool dryRun = false) {
  std::ostringstream out, err;
  int status = runSync(from, {dryRun, &files}, out, err);
  return {status, out.str(), err.str()};
}

// The name "mod.csv" is only what messages call the text: the tests pass JSON through here too.
// The separator keeps its default '\0', so it is found from the header line.
CommandRun import(const std::string& text, FileAccessSpy& files, bool dryRun = false) {
  std::ostringstream out, err;
  int status = runImport({"mod.csv", text}, {dryRun, &files}, out, err);
  return {status, out.str(), err.str()};
}

// Field 6 is values[5], because field 0, the name, is held outside `values`; weapon 12 is likewise
// weapons[11]. The file is read anew on each call, so a test that needs the old range must ask
// before a command changes OBPZ.
std::string rangeOf(int weapon) {
  return std::to_string(readNationTable("OBPZ").weapons[weapon - 1].values[5]);
}

TEST(DumpCommand, PrintsTheTableOfTheNamedFile) {
  TableGame game;
  game.change(1, 0, std::string("Only in OBJA"), {"OBJA"});
  CommandRun csv = dump("OBJA", TableFormat::Csv);
  EXPECT_EQ(csv.status, ExitSuccess);
  EXPECT_EQ(csv.out, dumpCsv(readNationTable("OBJA").weapons));
  // The line break in front ties the match to the start of a record; without it, "1,Only in OBJA,"
  // would also match the end of a number such as 11.
  EXPECT_NE(csv.out.find("\n1,Only in OBJA,"), std::string::npos);
  CommandRun json = dump("OBPZ", TableFormat::Json);
  EXPECT_EQ(json.out, dumpJson(readNationTable("OBPZ").weapons));
  EXPECT_EQ(json.err, "");
}

TEST(DumpCommand, FailsOnAFileWithoutAWholeTable) {
  TableGame game;
  game.remove("OBBR");
  // The file exists but holds 100 bytes of the 7000 the table needs, so it has to be told apart
  // from the missing OBBR.
  game.directory.writeFile("OBUS", fixture::Bytes(100));
  EXPECT_EQ(dump("OBBR", TableFormat::Csv).err, "weapon-table: OBBR: missing\n");
  CommandRun shortFile = dump("OBUS", TableFormat::Csv);
  EXPECT_EQ(shortFile.status, ExitFailure);
  EXPECT_EQ(shortFile.out, "");
  EXPECT_EQ(shortFile.err,
            "weapon-table: OBUS: too short for the weapon table (100 bytes of 7000)\n");
}

TEST(DiffCommand, EndsByWhetherTheFilesAgree) {
  TableGame game;
  EXPECT_EQ(diff().status, ExitSuccess);
  EXPECT_EQ(diff().out, "");
  // The change leaves OBPZ alone, so rangeOf, which reads OBPZ, gives the value the other four
  // files still hold.
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  std::string range = rangeOf(12);
  CommandRun differing = diff();
  EXPECT_EQ(differing.status, ExitDifferent);
  // Every file's value is listed in the fixed file order, and with four files against one the odd
  // one out is named at the end.
  EXPECT_EQ(differing.out, "weapon 12 \"" + demoWeaponName(12) + "\", range: OBPZ " + range +
                               ", OBBR 95, OBMA " + range + ", OBJA " + range + ", OBUS " + range +
                               "; apart from the majority: OBBR\n");
  // Differences are the report itself, not a fault, so they belong on `out` alone.
  EXPECT_EQ(differing.err, "");
}

TEST(DiffCommand, NamesMissingFilesAndComparesTheRest) {
  TableGame game;
  game.remove("OBMA");
  game.remove("OBUS");
  CommandRun agreeing = diff();
  // The three files left agree, yet the status is ExitDifferent: success needs all five to be
  // there.
  EXPECT_EQ(agreeing.status, ExitDifferent);
  EXPECT_EQ(agreeing.out, "OBMA: missing\nOBUS: missing\n");
  game.change(2, 1, std::uint8_t{0}, {"OBJA"});
  // The search starts at the quote that closes the weapon's name, so it checks the label of field
  // 1 without spelling out the name or the values.
  EXPECT_NE(diff().out.find("\", projectileSize: OBPZ "), std::string::npos);
  // OBMA and OBUS are gone already; removing these three leaves no file to compare, which turns
  // the status from ExitDifferent into ExitFailure.
  for (const char* name : {"OBPZ", "OBBR", "OBJA"}) game.remove(name);
  CommandRun none = diff();
  EXPECT_EQ(none.status, ExitFailure);
  EXPECT_EQ(none.err,
            "weapon-table: none of the nation files OBPZ, OBBR, OBMA, OBJA and OBUS is here\n");
}

TEST(DiffCommand, FailsWhenAFileCannotBeReadWhole) {
  TableGame game;
  game.directory.writeFile("OBJA", fixture::Bytes(6000));
  CommandRun run = diff();
  EXPECT_EQ(run.status, ExitFailure);
  // One short file stops the whole report: the four good files are not compared among themselves,
  // as they would be if OBJA were missing.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "weapon-table: OBJA: too short for the weapon table (6000 bytes of 7000)\n");
}

TEST(SyncCommand, MakesTheOthersAgreeAndTouchesNothingElse) {
  TableGame game;
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  game.change(9, 0, std::string("Drifted"), {"OBUS", "OBJA"});
  std::string range = rangeOf(12);
  FileAccessSpy files;
  CommandRun run = sync("OBPZ", files);
  EXPECT_EQ(run.status, ExitSuccess);
  // Changes are listed by weapon number, then in file order: weapon 9 comes before 12 and OBJA
  // before OBUS, although the test made the changes the other way round.
  EXPECT_EQ(run.out, "weapon 9, weaponName: OBJA \"Drifted\" -> \"" + demoWeaponName(9) +
                         "\", OBUS \"Drifted\" -> \"" + demoWeaponName(9) +
                         "\"\nweapon 12, range: OBBR 95 -> " + range + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(files.opens, 5);   // each file once, for both changes
  EXPECT_EQ(files.writes, 3);  // OBBR, OBUS and OBJA, each with one write

  // `expect` names no files: the value is due in each file there, including those that held it
  // before the sync.
  game.expect(12, 6, static_cast<std::uint8_t>(std::stoi(range)));
  game.expect(9, 0, demoWeaponName(9));
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(diff().status, ExitSuccess);
}

TEST(SyncCommand, TakesTheFieldsOfTheNamedFile) {
  TableGame game;
  game.remove("OBMA");
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  std::string range = rangeOf(12);
  FileAccessSpy files;
  CommandRun run = sync("OBBR", files);
  EXPECT_EQ(run.status, ExitSuccess);
  // The source is the only file holding 95, which earns a warning but does not stop the sync: the
  // status is still ExitSuccess and 95 goes to the others.
  EXPECT_EQ(run.err,
            "weapon-table: OBMA is missing; left out\nweapon-table: warning: weapon 12 \"" +
                demoWeaponName(12) + "\", range: OBBR alone holds 95, every other file " + range +
                "\n");
  game.expect(12, 6, std::uint8_t{95});
  EXPECT_EQ(game.differences(), "");
}

TEST(SyncCommand, WritesNothingOnADryRunOrWithoutTheSource) {
  TableGame game;
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  FileAccessSpy files;
  CommandRun dry = sync("OBPZ", files, true);
  EXPECT_EQ(dry.status, ExitSuccess);
  // A dry run prints the same change line as a real sync would.
  EXPECT_EQ(dry.out, "weapon 12, range: OBBR 95 -> " + rangeOf(12) + "\n");
  EXPECT_EQ(dry.err, "weapon-table: dry run: nothing was written\n");
  game.remove("OBJA");
  CommandRun sourceless = sync("OBJA", files);
  EXPECT_EQ(sourceless.status, ExitFailure);
  EXPECT_EQ(sourceless.err, "weapon-table: OBJA, the file to take the fields from, is missing\n");
  // The same spy served both runs, so this one count covers the dry run and the sync without a
  // source.
  EXPECT_EQ(files.writes, 0);
  // OBBR's 95 counts as expected here, since `change` made it; a sync that had written would show
  // up as a difference.
  EXPECT_EQ(game.differences(), "");
}

TEST(ImportCommand, ADumpImportedWritesNothing) {
  TableGame game;
  for (TableFormat format : {TableFormat::Csv, TableFormat::Json}) {
    std::string table = dump("OBPZ", format).out;
    // A new spy for each format keeps the count of writes to one import.
    FileAccessSpy files;
    CommandRun run = import(table, files);
    EXPECT_EQ(run.status, ExitSuccess);
    EXPECT_EQ(run.out, "Nothing needed changing: the nation files hold these values already\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(files.writes, 0);
  }
  EXPECT_EQ(game.differences(), "");
}

TEST(ImportCommand, WritesWhatDiffersIntoEveryFileAndNothingElse) {
  TableGame game;
  game.remove("OBJA");
  // Only OBUS strays from the range that the import gives weapon 13, so that field must be written
  // to one file while the others are written to all.
  game.change(13, 6, std::uint8_t{1}, {"OBUS"});
  // Both ranges are read before the import, which sets weapon 12's range to 0.
  std::string range12 = rangeOf(12), range13 = rangeOf(13);
  FileAccessSpy files;
  // The cell "a, ""b""" holds a comma and doubled quotes and stands for the name a, "b". Weapon 1
  // is given the range it has already, so only its name may be reported as changed.
  CommandRun run = import("number,weaponName,range\n12,Geschütz ☺,0\n13,\"a, \"\"b\"\"\"," +
                              range13 + "\n1,Heavy Siege Gun," + rangeOf(1) + "\n",
                          files);
  EXPECT_EQ(run.status, ExitSuccess);
  // Changes follow the order of the rows, 12, 13, 1. A file is named only where the files held
  // different values, as with OBUS 1; a change common to all files is printed without one.
  EXPECT_EQ(run.out, "weapon 12, weaponName: \"" + demoWeaponName(12) +
                         "\" -> \"Geschütz ☺\"\nweapon 12, range: " + range12 +
                         " -> 0\nweapon 13, weaponName: \"" + demoWeaponName(13) +
                         "\" -> \"a, \\\"b\\\"\"\nweapon 13, range: OBUS 1 -> " + range13 +
                         "\nweapon 1, weaponName: \"" + demoWeaponName(1) +
                         "\" -> \"Heavy Siege Gun\"\n");
  EXPECT_EQ(run.err, "weapon-table: OBJA is missing; left out\n");
  EXPECT_EQ(files.opens, 5);   // OBJA's open tells that it is missing
  EXPECT_EQ(files.writes, 4);  // weapon 12's name and range, 13's name, 1's name in one write
  // In code page 437 ü is the single byte 0x81 and ☺ is byte 1, so the file holds one byte for
  // each character. The escape \x81 ends before the t, which is no hex digit.
  game.expect(12, 0, std::string("Gesch\x81tz \x01"));
  game.expect(12, 6, std::uint8_t{0});
  game.expect(13, 0, std::string("a, \"b\""));
  game.expect(13, 6, static_cast<std::uint8_t>(std::stoi(range13)));
  game.expect(1, 0, std::string("Heavy Siege Gun"));
  EXPECT_EQ(game.differences(), "");
}

TEST(ImportCommand, ChangesEveryFieldOfEveryWeaponByteForByte) {
  TableGame game;
  WeaponTable weapons = readNationTable("OBPZ").weapons;
  for (int number = 1; number <= 245; ++number) {
    // A reference, so that the edits land in the table that is dumped as JSON and imported below.
    WeaponRecord& weapon = weapons[number - 1];
    // Names of every length from 0 to 15, and every byte but zero.
    std::size_t length = number % 2 == 0 ? 15 : number % 15;
    // Weapon 13 gets thirteen letters, weapon 15 an empty name (15 % 15 = 0). Even weapons get
    // fifteen copies of their own number as a byte: 34 gives quotes and 92 backslashes, which JSON
    // must escape, and bytes from 128 up must survive the way into text and back.
    weapon.name = std::string(length, static_cast<char>(number % 2 == 0 ? number : 'o'));
    // The complement never equals the value it came from, so each field is sure to change. The
    // cast keeps the low eight bits: 95 becomes 160.
    for (std::uint8_t& value : weapon.values) value = static_cast<std::uint8_t>(~value);
    for (int field = 0; field < data::FieldCount; ++field) {
      game.expect(number, field, fieldValue(weapon, field));
    }
  }
  FileAccessSpy files;
  CommandRun run = import(dumpJson(weapons), files);
  EXPECT_EQ(run.status, ExitSuccess) << run.err;
  // One line for each field of each weapon, 2940 in all: the files agreed beforehand, so no field
  // needs more than one line.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 245 * 12);
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(diff().status, ExitSuccess);
}

TEST(ImportCommand, WritesNothingWhenAnyRowIsWrong) {
  TableGame game;
  FileAccessSpy files;
  CommandRun run =
      import("number,range,weaponName\n12,90,Pak\n13,256,Flak\n14,1,€uro\n300,1,x\n", files);
  EXPECT_EQ(run.status, ExitInvalid);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "weapon-table: mod.csv: line 3, weapon 13, range: expected a whole value from 0 to "
            "255, found 256\n"
            "weapon-table: mod.csv: line 4, weapon 14, weaponName: U+20AC is not in code page 437\n"
            "weapon-table: mod.csv: line 5, number: expected a weapon number from 1 to 245, "
            "found 300\n"
            "weapon-table: nothing was written\n");
  // The comma before the brace is the fault: column 15 is the closing brace, counted from 1.
  CommandRun broken = import("[{\"number\": 1,}]", files);
  EXPECT_EQ(broken.status, ExitInvalid);
  // Only the first 51 characters are compared, the place of the fault, which leaves the wording of
  // the parser's message open.
  EXPECT_EQ(broken.err.substr(0, 51), "weapon-table: mod.csv: line 1, column 15, weapon 1:");
  // Both imports failed their check before a nation file was opened through the spy.
  EXPECT_EQ(files.opens, 0);
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(game.differences(), "");
}

// OBPZ took the change before OBBR's write failed: it is given its old byte back.
TEST(ImportCommand, FailsWhenAFileDoesNotTakeAChangeAndLeavesEveryFileAsItWas) {
  TableGame game;
  std::string range = rangeOf(12);
  // This fault lets the open succeed and fails the write, so it gets past the check that would end
  // in ExitRefused.
  FileAccessSpy files({{"OBBR", FileFault::ReadOnly}});
  CommandRun run = import("number,range\n12,0\n", files);
  EXPECT_EQ(run.status, ExitFailure);
  EXPECT_EQ(run.out, "weapon 12, range: " + range + " -> 0\n");
  EXPECT_EQ(run.err,
            "weapon-table: OBBR: Bad file descriptor (not written)\n"
            "weapon-table: nothing was changed: every file written holds its old bytes again\n");
  EXPECT_EQ(files.writes, 4);  // OBPZ, OBBR, then both again with the old bytes
  EXPECT_EQ(game.differences(), "");
}

TEST(ImportCommand, ADryRunPrintsTheChangesAndWritesNothing) {
  TableGame game;
  FileAccessSpy files;
  CommandRun run = import("number,range\n12,0\n", files, true);
  EXPECT_EQ(run.status, ExitSuccess);
  // rangeOf is called after the import here and still gives the old range, which holds only
  // because nothing was written.
  EXPECT_EQ(run.out, "weapon 12, range: " + rangeOf(12) + " -> 0\n");
  EXPECT_EQ(run.err, "weapon-table: dry run: nothing was written\n");
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(game.differences(), "");
}

// A file that cannot be opened for writing stops a change before anything is written, on a dry
// run too, so that the files never end up disagreeing.
TEST(ChangeCommands, WriteNothingWhenAFileCannotBeOpenedForWriting) {
  TableGame game;
  // Gives the sync something to change; the import has its own change to make.
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  for (bool dryRun : {false, true}) {
    // Unlike ReadOnly above, this fault strikes at the open; EACCES is what the message shows as
    // "Permission denied".
    FileAccessSpy files({{"OBMA", FileFault::Open, EACCES}});
    std::vector<CommandRun> runs = {import("number,range\n12,0\n", files, dryRun),
                                    sync("OBPZ", files, dryRun)};
    for (const CommandRun& run : runs) {
      EXPECT_EQ(run.status, ExitRefused);
      // Not even the list of changes is printed, because the refusal comes before the report.
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err,
                "weapon-table: OBMA: Permission denied\n"
                "weapon-table: cannot write every nation file; nothing was written\n");
    }
    EXPECT_EQ(files.writes, 0);
  }
  EXPECT_EQ(game.differences(), "");
}

// A file full of faults is told by its first twenty; single-line JSON names each weapon.
TEST(ImportCommand, ListsTwentyFaultsAndCountsTheRest) {
  TableGame game;
  std::string sheet = "number,range\n";
  for (int weapon = 1; weapon <= 30; ++weapon) sheet += std::to_string(weapon) + ",12.5\n";
  FileAccessSpy files;
  CommandRun many = import(sheet, files);
  EXPECT_EQ(many.status, ExitInvalid);
  // Twenty faults, one line counting the other ten, and one saying that nothing was written.
  EXPECT_EQ(std::count(many.err.begin(), many.err.end(), '\n'), 22);
  EXPECT_NE(many.err.find("mod.csv: line 21, weapon 20, range: expected a whole value from 0 to "
                          "255, found 12.5\nweapon-table: mod.csv: and 10 more errors\n"),
            std::string::npos)
      << many.err;
  // The first object is correct; the second is called "index 1" because indexes count from 0, and
  // the index and weapon number tell objects on one line apart.
  CommandRun json = import("[{\"number\":1,\"range\":1},{\"number\":12,\"range\":300}]", files);
  EXPECT_EQ(json.err,
            "weapon-table: mod.csv: line 1, index 1, weapon 12, range: expected a whole value "
            "from 0 to 255, found 300\nweapon-table: nothing was written\n");
  EXPECT_EQ(files.opens, 0);
  EXPECT_EQ(game.differences(), "");
}

TEST(CompareCommand, ListsWhatTheModChangedOrGivesItAsAPatch) {
  TableGame game;
  // The copy is made before the import, so the directory called "mod" keeps the old tables and
  // serves as the base, while the working directory, ".", plays the mod.
  std::filesystem::create_directory("mod");
  for (const char* name : NationFileNames)
    std::filesystem::copy_file(name, std::string("mod/") + name);
  std::string range = rangeOf(12);
  FileAccessSpy files;
  // ASSERT ends the test here if the import fails, since the comparisons below would then find
  // nothing to compare. The import's report is not under test and goes to the console.
  ASSERT_EQ(runImport({"m", "number,range\n12,0\n"}, {false, &files}, std::cout, std::cout),
            ExitSuccess);
  std::ostringstream text, csv, err;
  EXPECT_EQ(runCompare({"mod", ".", "OBPZ"}, ReportFormat::Text, text, err), ExitDifferent);
  EXPECT_EQ(text.str(), "weapon 12 \"" + demoWeaponName(12) + "\", range: " + range + " -> 0\n");
  EXPECT_EQ(runCompare({"mod", ".", "OBPZ"}, ReportFormat::Csv, csv, err), ExitDifferent);
  // A patch puts the new value before the old one, the reverse of the text line above.
  EXPECT_EQ(csv.str(), "number,range,old.range\n12,0," + range + "\n");
  std::ostringstream missing;
  EXPECT_EQ(runCompare({"mod", "nowhere", "OBPZ"}, ReportFormat::Text, text, missing), ExitFailure);
  EXPECT_EQ(missing.str(), "weapon-table: nowhere/OBPZ: missing\n");
}

}  // namespace
}  // namespace table
