// The built weapon-table tool as a modder uses it: changes that go into every file or none,
// output that must reach its file, spreadsheets, patches from compare, and games whose file
// names are in lower case.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/table_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* Setpriv = "/usr/bin/setpriv";
constexpr std::size_t AccuracyOfWeaponOne = 5751;
constexpr std::size_t NameOfWeaponOne = 15;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Lets an unprivileged user into the directories and write every nation file but OBMA.
void makeOnlyOBMAReadOnly(const DemoGame& game) {
  fs::permissions(game.path(), fs::perms::all);
  fs::permissions(game.game(), fs::perms::all);
  for (const char* name : NationNames) fs::permissions(game.game() / name, fs::perms::all);
  fs::permissions(game.game() / "OBMA",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The tool as user nobody when the tests run as root, since root may write any file.
PlainRunResult runUnprivileged(std::vector<std::string> arguments) {
  if (geteuid() != 0) return runTool(std::move(arguments));
  SessionOptions options;
  options.program = Setpriv;
  options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", toolPath()};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return runWithoutTerminal(options);
}

TEST(WeaponTableChange, AFileThatCannotBeWrittenStopsTheChangeInEveryFile) {
  if (geteuid() == 0 && access(Setpriv, X_OK) != 0) GTEST_SKIP() << "no setpriv to leave root";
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
  EXPECT_EQ(game.changedFiles(), std::vector<std::string>{});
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
  PlainRunResult run = runShell(script, {game.path().string()});
  EXPECT_EQ(run.status, ExitStatus::exited(0)) << run.out;
}

TEST(WeaponTableOutput, ADumpThatCannotBeWrittenFails) {
  DemoGame game;
  PlainRunResult full = runShell("\"$0\" dump \"$1\" >/dev/full", {game.game().string()});
  EXPECT_EQ(full.status, ExitStatus::exited(1));
  EXPECT_EQ(full.err, "weapon-table: cannot write the output: No space left on device\n");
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
  EXPECT_EQ(game.changedFiles(), std::vector<std::string>{});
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
  for (const char* name : NationNames) {
    game.expectByte(name, RangeOfWeaponOne, 99);
    game.expectByte(name, AccuracyOfWeaponOne, 12);
  }
  EXPECT_EQ(game.changedFiles(), std::vector<std::string>{}) << run.out;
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

}  // namespace
}  // namespace e2e
