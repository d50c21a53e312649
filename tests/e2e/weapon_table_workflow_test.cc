// The built weapon-table tool as a modder uses it: changes that go into every file or none,
// output that must reach its file, spreadsheets, patches from compare, and games whose file
// names are in lower case.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/table_game.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t AccuracyOfWeaponOne = 5751;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Writes the text as the game's mod.csv and imports it into the game's nation files from a shell,
// with these options and this redirection of the tool's output streams.
PlainRunResult importInShell(const DemoGame& game, const std::string& csv,
                             const std::string& options, const std::string& redirect) {
  writeText(game.path() / "mod.csv", csv);
  return runShell("\"$0\" import " + options + "\"$1/mod.csv\" \"$1/game\" " + redirect,
                  {game.path().string()});
}

// Lets an unprivileged user into the directories and write every nation file but OBMA.
void makeOnlyOBMAReadOnly(const DemoGame& game) {
  fs::permissions(game.path(), fs::perms::all);
  fs::permissions(game.game(), fs::perms::all);
  for (const char* name : NationFileNames) fs::permissions(game.game() / name, fs::perms::all);
  fs::permissions(game.game() / "OBMA",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The tool as user nobody when the tests run as root, since root may write any file.
PlainRunResult runUnprivileged(std::vector<std::string> arguments) {
  SessionOptions options;
  options.program = toolPath();
  options.arguments = std::move(arguments);
  return runWithoutTerminal(unprivileged(std::move(options)));
}

TEST(WeaponTableChange, AFileThatCannotBeWrittenStopsTheChangeInEveryFile) {
  if (!canRunUnprivileged()) GTEST_SKIP() << "no setpriv to leave root";
  DemoGame game;
  game.changeByte("OBBR", RangeOfWeaponOne, 7);
  writeText(game.path() / "mod.csv", "number,range\n1,99\n");
  makeOnlyOBMAReadOnly(game);
  std::string mod = (game.path() / "mod.csv").string(), dir = game.game().string();
  const std::vector<std::vector<std::string>> runs = {{"import", mod, dir},
                                                      {"import", "--dry-run", mod, dir},
                                                      {"sync", dir},
                                                      {"sync", "--dry-run", dir}};
  for (const std::vector<std::string>& arguments : runs) {
    PlainRunResult run = runUnprivileged(arguments);
    EXPECT_EQ(run.status, ExitStatus::exited(1)) << arguments[1];
    EXPECT_EQ(run.out, "") << arguments[1];
    EXPECT_EQ(run.err,
              "weapon-table: OBMA: Permission denied\n"
              "weapon-table: cannot write every nation file; nothing was written\n")
        << arguments[1];
  }
  EXPECT_EQ(game.differences(), "");
}

// Whether some process waits for a flock on the file of the inode, as /proc/locks shows a waiter
// ("->" ... "MAJOR:MINOR:INODE"); other tests that run meanwhile wait for locks of their own.
bool aLockIsWaitedFor(ino_t inode) {
  std::ifstream locks("/proc/locks");
  std::string line;
  std::string file = ":" + std::to_string(inode) + " ";
  while (std::getline(locks, line)) {
    if (line.find("-> FLOCK") != std::string::npos && line.find(file) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A run that finds the files locked says what it waits for, once, then goes on when the lock
// is let go.
TEST(WeaponTableChange, SaysWhatItWaitsForWhenAnotherRunHoldsTheLock) {
  DemoGame game;
  writeText(game.path() / "mod.csv", "number,range\n1,99\n");
  int held = open((game.game() / "OBJA").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  struct stat status {};
  ASSERT_EQ(fstat(held, &status), 0);
  std::thread release([held, inode = status.st_ino] {
    for (int tries = 0; tries < 1000 && !aLockIsWaitedFor(inode); ++tries) usleep(10000);
    close(held);
  });
  PlainRunResult run =
      runTool({"import", (game.path() / "mod.csv").string(), game.game().string()});
  release.join();
  EXPECT_EQ(run.status, ExitStatus::exited(0)) << run.err;
  EXPECT_EQ(run.err, "weapon-table: waiting for OBJA: another program is changing the game\n");
  EXPECT_EQ(run.out, "weapon 1, range: 41 -> 99\n");
}

// A signal that comes while the files are written waits until the last one is closed: the
// change is in all five, and then the signal ends the run.
TEST(WeaponTableChange, ASignalDuringTheWritesEndsTheRunOnlyAfterAllOfThem) {
  DemoGame game;
  writeText(game.path() / "mod.csv", "number,range\n1,99\n");
  // QUIT is left out only because it may leave a core file; the unit test of the hold has it.
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    SessionOptions options = faults::faultOptions(std::string("OBBR:signal=") + signal, {});
    options.program = toolPath();
    options.arguments = {"import", (game.path() / "mod.csv").string(), game.game().string()};
    for (const char* name : platform::NationFileNames) game.changeByte(name, RangeOfWeaponOne, 41);
    PlainRunResult run = runWithoutTerminal(options);
    EXPECT_EQ(run.status.kind, ExitStatus::Kind::Signalled) << signal << run.err;
    for (const char* name : platform::NationFileNames) game.expectByte(name, RangeOfWeaponOne, 99);
    EXPECT_EQ(game.differences(), "") << signal;
    // The journal recorded the change as done before the signal took effect.
    PlainRunResult next = runTool({"diff", game.game().string()});
    EXPECT_EQ(next.err.find("cut short"), std::string::npos) << signal << next.err;
  }
}

// A journal whose sync fails cannot protect the change: the run says so, the change goes
// through, and the next run finds no change cut short.
TEST(WeaponTableChange, AJournalThatCannotBeSyncedLeavesNoChangeThatLooksCutShort) {
  DemoGame game;
  writeText(game.path() / "mod.csv", "number,range\n1,99\n");
  SessionOptions options = faults::faultOptions("fsync=EIO", {});
  options.program = toolPath();
  options.arguments = {"import", (game.path() / "mod.csv").string(), game.game().string()};
  PlainRunResult run = runWithoutTerminal(options);
  EXPECT_EQ(run.status, ExitStatus::exited(0)) << run.err;
  EXPECT_NE(run.err.find("Input/output error): this change is not protected against a crash"),
            std::string::npos)
      << run.err;
  for (const char* name : platform::NationFileNames) game.expectByte(name, RangeOfWeaponOne, 99);
  EXPECT_EQ(game.differences(), "");
  PlainRunResult next = runTool({"diff", game.game().string()});
  EXPECT_EQ(next.err.find("cut short"), std::string::npos) << next.err;
}

TEST(WeaponTableChange, RunsAtTheSameTimeWaitForEachOther) {
  DemoGame game;
  std::string ranges[2] = {"number,range,accuracy\n", "number,range,accuracy\n"};
  for (int weapon = 1; weapon <= 245; ++weapon) {
    ranges[0] += std::to_string(weapon) + ",1,2\n";
    ranges[1] += std::to_string(weapon) + ",3,4\n";
  }
  writeText(game.path() / "a.csv", ranges[0]);
  writeText(game.path() / "b.csv", ranges[1]);
  const std::string script =
      "for round in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do"
      "  \"$0\" import \"$1/a.csv\" \"$1/game\" >/dev/null 2>&1 &"
      "  \"$0\" import \"$1/b.csv\" \"$1/game\" >/dev/null 2>&1 &"
      "  wait;"
      "  \"$0\" diff \"$1/game\" || exit 1;"
      "done";
  // Forty runs that each write the whole table: room for a slow, busy machine.
  PlainRunResult run = runShell(script, {game.path().string()}, "", Milliseconds(60000));
  EXPECT_EQ(run.status, ExitStatus::exited(0)) << run.out;
}

TEST(WeaponTableOutput, ADumpThatCannotBeWrittenFails) {
  DemoGame game;
  PlainRunResult full = runShell("\"$0\" dump \"$1\" >/dev/full", {game.game().string()});
  EXPECT_EQ(full.status, ExitStatus::exited(1));
  EXPECT_EQ(full.err, "weapon-table: cannot write the output: No space left on device\n");
}

// With standard error closed, the first file the tool opens would take descriptor 2 and get its
// messages: the tool opens /dev/null there first, so every nation file byte stays as it was.
TEST(WeaponTableOutput, AClosedStandardErrorNeverReachesANationFile) {
  DemoGame game;
  PlainRunResult run = importInShell(game, "number,range\n1,99\n", "--dry-run ", "2>&-");
  EXPECT_EQ(run.status, ExitStatus::exited(0));
  EXPECT_EQ(run.out, "weapon 1, range: 41 -> 99\n");
  EXPECT_EQ(game.differences(), "");
  // A closed standard output still loses the dump, and says so.
  PlainRunResult dump = runShell("\"$0\" dump \"$1/game\" >&-", {game.path().string()});
  EXPECT_EQ(dump.status, ExitStatus::exited(1));
  EXPECT_EQ(dump.err, "weapon-table: cannot write the output: Bad file descriptor\n");
  EXPECT_EQ(game.differences(), "");
}

// A write that failed (a file-size limit below the table) and was rolled back changed nothing:
// a lost report then says only that, never that the changes were written.
TEST(WeaponTableOutput, AReportLostAfterAFailedWriteDoesNotSayTheFilesChanged) {
  DemoGame game;
  writeText(game.path() / "mod.csv", "number,range\n1,99\n");
  PlainRunResult run =
      runShell("ulimit -f 1; exec \"$0\" import \"$1/mod.csv\" \"$1/game\" >/dev/full",
               {game.path().string()});
  EXPECT_EQ(run.status, ExitStatus::exited(2));
  EXPECT_EQ(run.err.find("the changes were written"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("OBPZ: File too large (not written)"), std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("weapon-table: cannot write the output: No space left on device\n"))
      << run.err;
  EXPECT_EQ(game.differences(), "");
}

// A report lost after the files changed must not read as "nothing happened": status 2, and the
// message says the files were written.
TEST(WeaponTableOutput, AReportLostAfterTheFilesChangedSaysTheyDid) {
  DemoGame game;
  PlainRunResult import = importInShell(game, "number,range\n1,99\n", "", ">/dev/full");
  EXPECT_EQ(import.status, ExitStatus::exited(2));
  EXPECT_EQ(import.err,
            "weapon-table: the changes were written, but the report could not be: No space left "
            "on device\n");
  for (const char* name : platform::NationFileNames) game.expectByte(name, RangeOfWeaponOne, 99);
  EXPECT_EQ(game.differences(), "");
  PlainRunResult dry = importInShell(game, "number,range\n1,50\n", "--dry-run ", ">/dev/full");
  EXPECT_EQ(dry.status, ExitStatus::exited(1)) << "a dry run wrote nothing";
  PlainRunResult demo = runShell("\"$0\" demo \"$1/other\" >/dev/full", {game.path().string()});
  EXPECT_EQ(demo.status, ExitStatus::exited(2));
  EXPECT_EQ(demo.err,
            "weapon-table: the demo files were written, but the report could not be: No space "
            "left on device\n");
}

// Paths that are not what a command wants are told as such, with the real reason.
TEST(WeaponTableOutput, APathOfTheWrongKindIsToldWithItsReason) {
  DemoGame game;
  std::string file = (game.game() / "OBBR").string(), dir = game.game().string();
  PlainRunResult fileOption = runTool({"dump", "--file", "OBBR", file});
  EXPECT_EQ(fileOption.status, ExitStatus::exited(2));
  EXPECT_EQ(fileOption.err,
            "weapon-table: --file applies only to a game directory, and " + file + " is a file\n");
  PlainRunResult compare = runTool({"compare", dir, file});
  EXPECT_EQ(compare.status, ExitStatus::exited(2));
  EXPECT_EQ(compare.err,
            "weapon-table: " + file + ": not a directory; compare needs two game directories\n");
  if (!canRunUnprivileged()) GTEST_SKIP() << "no setpriv to leave root";
  fs::permissions(game.path(), fs::perms::all);
  fs::permissions(game.game(), fs::perms::none);
  PlainRunResult closed = runUnprivileged({"dump", file});
  fs::permissions(game.game(), fs::perms::all);
  EXPECT_EQ(closed.status, ExitStatus::exited(2));
  EXPECT_EQ(closed.err, "weapon-table: " + file + ": Permission denied\n");
}

TEST(WeaponTableOutput, DumpsAnyFileAndServesAsAGitTextconv) {
  DemoGame game;
  fs::copy_file(game.game() / "OBJA", game.path() / "backup-of-obja");
  PlainRunResult byPath = runTool({"dump", (game.path() / "backup-of-obja").string()});
  EXPECT_EQ(byPath.status, ExitStatus::exited(0)) << byPath.err;
  EXPECT_EQ(byPath.out, runTool({"dump", "--file", "obja", game.game().string()}).out);
  EXPECT_TRUE(byPath.out.starts_with("number,weaponName,")) << byPath.out;
}

TEST(WeaponTableInput, RefusesAnInputWithoutBounds) {
  DemoGame game;
  PlainRunResult run = runTool({"import", "/dev/zero", game.game().string()});
  EXPECT_EQ(run.status, ExitStatus::exited(1));
  EXPECT_EQ(run.err, "weapon-table: /dev/zero: larger than 16 MB, too large for a weapon table\n");
  EXPECT_EQ(game.differences(), "");
}

// ASCII text as Excel's "Unicode Text" saves it: UTF-16, little end first, with a byte order mark.
std::string utf16(const std::string& ascii) {
  std::string text = "\xFF\xFE";
  for (char c : ascii) text += std::string{c, '\0'};
  return text;
}

struct SheetCase {
  const char* name;
  std::string text;
};

void PrintTo(const SheetCase& c, std::ostream* out) {
  *out << c.name;
}

class WeaponTableSheet : public ::testing::TestWithParam<SheetCase> {};

// Each sheet gives weapon 1 the range 99 and the accuracy 12 and leaves everything else.
TEST_P(WeaponTableSheet, ImportsWhatASpreadsheetSaved) {
  DemoGame game;
  writeText(game.path() / "sheet.csv", GetParam().text);
  PlainRunResult run =
      runTool({"import", (game.path() / "sheet.csv").string(), game.game().string()});
  EXPECT_EQ(run.status, ExitStatus::exited(0)) << run.err;
  for (const char* name : NationFileNames) {
    game.expectByte(name, RangeOfWeaponOne, 99);
    game.expectByte(name, AccuracyOfWeaponOne, 12);
  }
  EXPECT_EQ(game.differences(), "") << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, WeaponTableSheet,
    ::testing::Values(
        SheetCase{"WholeNumbersWithPoints", "number,range,accuracy\n1.0,99.0,12.00\n"},
        SheetCase{"Semicolons", "\xEF\xBB\xBFnumber;range;accuracy\r\n1;99;12\r\n;;\r\n"},
        SheetCase{"Tabs", "number\trange\taccuracy\n1\t99\t12\n"},
        SheetCase{"Sparse",
                  "number,weaponName,range,accuracy,unknownA,,\n1,,99,12,,,\n2,,,,,,\n,,,,,,\n"},
        SheetCase{"Utf16", utf16("number\trange\taccuracy\r\n1\t99\t12\r\n")},
        SheetCase{"JsonLines",
                  "{\"number\": 1, \"range\": 99, \"accuracy\": 12.0}\n{\"number\": 2}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy of a game directory, made beside it.
// A mod made with the tool, compared with its base: the patch, imported into a copy of the
// base, gives the mod's five files byte for byte.
TEST(WeaponTableCompare, ThePatchOfAModReproducesIt) {
  DemoGame game;
  fs::path mod = copyOf(game, "mod");
  writeText(game.path() / "mod.csv",
            "number,weaponName,range,heatValue\n1,,0,255\n2,\"\",,\n3,Gesch\u00fctz \u263a,7,\n"
            "245,Fifteen chars!!,,1\n");
  PlainRunResult made = runTool({"import", (game.path() / "mod.csv").string(), mod.string()});
  ASSERT_EQ(made.status, ExitStatus::exited(0)) << made.err;
  PlainRunResult text = runTool({"compare", game.game().string(), mod.string()});
  EXPECT_EQ(text.status, ExitStatus::exited(1));
  EXPECT_NE(text.out.find("weapon 1 \"57mm Gun\", range: 41 -> 0\n"), std::string::npos)
      << text.out;
  for (const char* format : {"csv", "json"}) {
    PlainRunResult patch =
        runTool({"compare", "--format", format, game.game().string(), mod.string()});
    ASSERT_EQ(patch.status, ExitStatus::exited(1)) << patch.err;
    fs::path target = copyOf(game, std::string("target-") + format);
    PlainRunResult applied = runTool({"import", "-", target.string()}, patch.out);
    EXPECT_EQ(applied.status, ExitStatus::exited(0)) << format << applied.err << patch.out;
    EXPECT_TRUE(sameFiles(target, mod)) << format << patch.out;
    EXPECT_FALSE(sameFiles(target, game.game())) << format;
    PlainRunResult again = runTool({"import", "-", target.string()}, patch.out);
    EXPECT_EQ(again.status, ExitStatus::exited(0)) << format << again.err;
    EXPECT_EQ(again.out, "Nothing needed changing: the nation files hold these values already\n")
        << format;
  }
  EXPECT_EQ(runTool({"compare", mod.string(), mod.string()}).status, ExitStatus::exited(0));
}

// A patch knows the values it was made against; a game that holds others is not changed
// unless the import is forced.
TEST(WeaponTableCompare, APatchRefusesAGameThatNoLongerHoldsItsOldValues) {
  DemoGame game;
  writeText(game.path() / "patch.csv", "number,range,old.range\n1,99,41\n");
  game.changeByte("OBUS", RangeOfWeaponOne, 50);
  std::string patch = (game.path() / "patch.csv").string(), dir = game.game().string();
  PlainRunResult refused = runTool({"import", patch, dir});
  EXPECT_EQ(refused.status, ExitStatus::exited(1));
  EXPECT_EQ(refused.err,
            "weapon-table: " + patch +
                ": line 2, weapon 1, range: the old value is 41, but OBUS holds 50; the new value "
                "is 99\nweapon-table: the nation files no longer hold these old values; nothing "
                "was written (--force writes all the same, --skip-conflicts writes the rest)\n");
  EXPECT_EQ(game.differences(), "");
  PlainRunResult forced = runTool({"import", "--force", patch, dir});
  EXPECT_EQ(forced.status, ExitStatus::exited(0)) << forced.err;
  EXPECT_EQ(forced.out,
            "weapon 1, range: OBPZ 41 -> 99, OBBR 41 -> 99, OBMA 41 -> 99, OBJA 41 -> "
            "99, OBUS 50 -> 99\n");
  for (const char* name : NationFileNames) game.expectByte(name, RangeOfWeaponOne, 99);
  EXPECT_EQ(game.differences(), "");
}

// A game copied from a file system that ignores case: the files are found, written in place
// and never doubled by a file of the upper-case name.
TEST(WeaponTableNames, WorksOnNationFilesInLowerCase) {
  DemoGame game;
  fs::path lower = game.path() / "lower";
  fs::create_directory(lower);
  std::string names[] = {"obpz", "Obbr", "obma", "ObJa", "obus"};
  for (int index = 0; index < 5; ++index) {
    fs::copy_file(game.game() / NationFileNames[index], lower / names[index]);
  }
  PlainRunResult dump = runTool({"dump", lower.string()});
  EXPECT_EQ(dump.status, ExitStatus::exited(0)) << dump.err;
  EXPECT_EQ(dump.out, runTool({"dump", game.game().string()}).out);
  writeText(game.path() / "mod.csv", "number,range\n1,99\n");
  PlainRunResult run = runTool({"import", (game.path() / "mod.csv").string(), lower.string()});
  EXPECT_EQ(run.status, ExitStatus::exited(0)) << run.err;
  EXPECT_EQ(run.err, "");
  for (int index = 0; index < 5; ++index) {
    EXPECT_EQ(fileText(lower / names[index])[RangeOfWeaponOne], 99) << names[index];
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(lower), fs::directory_iterator()), 5);
  EXPECT_EQ(runTool({"diff", lower.string()}).status, ExitStatus::exited(0));
  fs::copy_file(lower / "obma", lower / "OBma");
  PlainRunResult twice = runTool({"diff", lower.string()});
  EXPECT_EQ(twice.status, ExitStatus::exited(2));
  EXPECT_EQ(twice.err,
            "weapon-table: OBMA: more than one file has this name but for case: OBma, obma\n");
}

// An entry of a nation file's name that is no regular file never hides the file in other case,
// and without one it is an error of its own, not a missing file.
TEST(WeaponTableNames, AnEntryThatIsNoRegularFileIsNamedAsSuch) {
  DemoGame game;
  fs::rename(game.game() / "OBPZ", game.game() / "obpz");
  fs::create_directory(game.game() / "OBPZ");
  PlainRunResult dump = runTool({"dump", game.game().string()});
  EXPECT_EQ(dump.status, ExitStatus::exited(0)) << dump.err;
  EXPECT_TRUE(dump.out.starts_with("number,weaponName,")) << dump.out;
  fs::remove(game.game() / "OBMA");
  fs::create_directory(game.game() / "OBMA");
  writeText(game.path() / "mod.csv", "number,range\n1,99\n");
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"diff", game.game().string()},
        {"import", (game.path() / "mod.csv").string(), game.game().string()}}) {
    PlainRunResult run = runTool(arguments);
    EXPECT_EQ(run.status, ExitStatus::exited(2)) << arguments[0];
    EXPECT_EQ(run.err, "weapon-table: OBMA: not a regular file\n") << arguments[0];
  }
  EXPECT_EQ(fileText(game.game() / "obpz")[RangeOfWeaponOne], 41) << "nothing was written";
}

// A demo that cannot write its files takes away what it made, the parent directories it made
// too, so that the next try can work.
TEST(WeaponTableDemo, TakesAwayWhatItMadeWhenItFails) {
  TempDirectory directory;
  std::string game = (directory.path() / "mods/first/game").string();
  // Files may grow to 4 blocks of 512 bytes only; the signal that would end the tool is ignored.
  PlainRunResult run = runShell("trap '' XFSZ; ulimit -f 4; exec \"$0\" demo \"$1\"", {game});
  EXPECT_EQ(run.status, ExitStatus::exited(1));
  EXPECT_EQ(run.err,
            "weapon-table: " + game + "/OBPZ: File too large; demo removed what it had made\n");
  EXPECT_FALSE(fs::exists(directory.path() / "mods"));
  EXPECT_EQ(runTool({"demo", game}).status, ExitStatus::exited(0));
}

// A nation file in other case is the game's file all the same: demo leaves it and says so.
TEST(WeaponTableDemo, RefusesANationFileInOtherCase) {
  TempDirectory directory;
  writeText(directory.path() / "obma", "mine");
  PlainRunResult run = runTool({"demo", directory.path().string()});
  EXPECT_EQ(run.status, ExitStatus::exited(1));
  EXPECT_EQ(run.err, "weapon-table: " + (directory.path() / "obma").string() +
                         " already exists; nothing was written\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace e2e
