// The built weapon-table tool: its command line, and its subcommands on a demo game directory
// and on nation files made to disagree.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/launch.h"
#include "e2e/plain_run.h"
#include "e2e/table_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A table of command lines drives one parameterized test, which runs the tool once per row and
// compares the status and the start of each output stream. The remaining tests run subcommands in
// sequence on a DemoGame, where one step's result is the next step's input, such as a dump that is
// imported again or a disagreement that is found, previewed and repaired. They record wanted byte
// changes in the game object, and differences() must then be empty, which also catches writes that
// nobody asked for.
struct ToolCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // expected start of standard output
  std::string err;  // expected start of standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ToolCase. Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const ToolCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<ToolCase>& toolCases() {
  // Rows without a directory, such as NoNationFiles and NoDumpFile, look in the directory the
  // tests are started from, which must therefore hold no nation files. The literals with \x9b are
  // split because a hex escape takes in every hex digit that follows, so the 2 would become part
  // of it; the tool must print that byte as a question mark. The row names become test names and
  // must be unique, with letters and digits only.
  static const std::vector<ToolCase> cases = {
      {"Help", {"--help"}, 0, "weapon-table: shows", ""},
      {"Version", {"--version"}, 0, "weapon-table 1.0\n", ""},
      {"DumpHelp", {"dump", "--help"}, 0, "Print the weapon table", ""},
      {"DiffHelp", {"diff", "--help"}, 0, "Compare the weapon tables", ""},
      {"SyncHelp", {"sync", "--help"}, 0, "Make the other nation files agree", ""},
      {"ImportHelp", {"import", "--help"}, 0, "Check a weapon table file", ""},
      {"DemoHelp", {"demo", "--help"}, 0, "Write five made-up nation files", ""},
      {"Nothing", {}, 2, "", "weapon-table: A subcommand is required\nRun 'weapon-table --help'"},
      {"Unknown", {"redo"}, 2, "", "weapon-table: unknown subcommand 'redo'\n"},
      {"UnknownOption", {"--force"}, 2, "", "weapon-table: unknown option '--force'\n"},
      {"BadFormat",
       {"dump", "--format", "xml"},
       2,
       "",
       "weapon-table: --format: xml is not one of csv, json, markdown\nRun 'weapon-table dump "
       "--help'"},
      {"BadFile",
       {"dump", "--file", "OBXX"},
       2,
       "",
       "weapon-table: --file: OBXX is not one of OBPZ, OBBR, OBMA, OBJA, OBUS\n"},
      {"BadSource",
       {"sync", "--from",
        "ob\x9b"
        "2J"},
       2,
       "",
       "weapon-table: --from: ob?2J is not"},
      {"NoImportFile", {"import"}, 2, "", "weapon-table: FILE is required"},
      {"TwoDirectories", {"diff", "a", "b"}, 2, "", "weapon-table: unexpected argument 'b'\n"},
      {"TwoFormats",
       {"dump", "--format", "csv", "--format", "json"},
       2,
       "",
       "weapon-table: --format is given more than once\n"},
      {"UnknownDumpOption", {"dump", "--bogus"}, 2, "", "weapon-table: unknown option '--bogus'\n"},
      {"OutsideTextInAPath",
       {"diff",
        "no\x9b"
        "2Jdir"},
       2,
       "",
       "weapon-table: no?2Jdir: not a directory\n"},
      {"DemoWithoutAName", {"demo", ""}, 1, "", "weapon-table: the directory name is empty\n"},
      {"NoDirectory", {"diff", "/nonexistent"}, 2, "", "weapon-table: /nonexistent: not a dir"},
      {"NoImportText",
       {"import", "/nonexistent.csv"},
       2,
       "",
       "weapon-table: /nonexistent.csv: No such file or directory\n"},
      {"NoNationFiles", {"diff"}, 2, "", "weapon-table: none of the nation files"},
      {"NoDumpFile", {"dump"}, 2, "", "weapon-table: OBPZ: missing\n"},
  };
  return cases;
}

class WeaponTableCommandLine : public ::testing::TestWithParam<ToolCase> {};

TEST_P(WeaponTableCommandLine, EndsWithItsStatusAndMessage) {
  const ToolCase& c = GetParam();
  PlainRunResult result = runTool(c.arguments);
  EXPECT_EQ(result.status, ExitStatus::exited(c.status));
  // Comparing just the start keeps the rows short and free of the usage text that follows. If the
  // output is shorter than expected, substr returns what there is and the comparison fails without
  // throwing.
  EXPECT_EQ(result.out.substr(0, c.out.size()), c.out) << result.out;
  EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << result.err;
  // An empty out means that standard output must be empty, while an empty err, as in the help
  // rows, leaves standard error unchecked.
  if (c.out.empty()) {
    EXPECT_EQ(result.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, WeaponTableCommandLine, ::testing::ValuesIn(toolCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponTableTool, HelpNamesTheExitStatusesOnce) {
  PlainRunResult tool = runTool({"--help"});
  EXPECT_NE(tool.out.find("Exit status:\n  0  success"), std::string::npos) << tool.out;
  EXPECT_NE(tool.out.find("  2  a wrong command line"), std::string::npos) << tool.out;
  // The list of statuses belongs to the tool's main help; each subcommand may only point to it, so
  // the list must be absent here.
  for (const char* command : {"dump", "diff", "compare", "sync", "import", "demo"}) {
    PlainRunResult result = runTool({command, "--help"});
    EXPECT_NE(result.out.find("Exit status: see weapon-table --help."), std::string::npos)
        << command;
    EXPECT_EQ(result.out.find("  2  a wrong command line"), std::string::npos) << command;
  }
}

TEST(WeaponTableTool, ADumpImportedIntoADemoGameWritesNothing) {
  DemoGame game;
  ASSERT_EQ(game.demo.status, ExitStatus::exited(0)) << game.demo.err;
  EXPECT_EQ(runTool({"diff", game.game().string()}).status, ExitStatus::exited(0));
  PlainRunResult csv = runTool({"dump", game.game().string()});
  ASSERT_EQ(csv.status, ExitStatus::exited(0));
  EXPECT_EQ(csv.out.substr(0, 14), "number,weaponN");
  PlainRunResult fromInput = runTool({"import", "-", game.game().string()}, csv.out);
  EXPECT_EQ(fromInput.status, ExitStatus::exited(0)) << fromInput.err;
  // Both streams are joined so that a stray warning on standard error fails the test too.
  EXPECT_EQ(fromInput.out + fromInput.err,
            "Nothing needed changing: the nation files hold these values already\n");
  // The second round trip takes another path: JSON instead of CSV, the table of OBUS by name, and
  // a file instead of standard input.
  PlainRunResult json =
      runTool({"dump", "--format", "json", "--file", "OBUS", game.game().string()});
  ASSERT_TRUE(json.out.starts_with("[\n  {\"number\":1,")) << json.err;
  std::ofstream(game.path() / "table.json") << json.out;
  PlainRunResult fromFile =
      runTool({"import", (game.path() / "table.json").string(), game.game().string()});
  EXPECT_EQ(fromFile.status, ExitStatus::exited(0)) << fromFile.err;
  // No change was ever announced, so the files must still be as the demo wrote them after both
  // imports.
  EXPECT_EQ(game.differences(), "");
}

TEST(WeaponTableTool, FindsAndRepairsFilesMadeToDisagree) {
  DemoGame game;
  // 'Z' is 90, the number the tool prints below. The other four files keep 41, so OBMA is the one
  // apart from the majority.
  game.changeByte("OBMA", RangeOfWeaponOne, 'Z');
  PlainRunResult differing = runTool({"diff", game.game().string()});
  EXPECT_EQ(differing.status, ExitStatus::exited(1));
  EXPECT_EQ(differing.out,
            "weapon 1 \"57mm Gun\", range: OBPZ 41, OBBR 41, OBMA 90, OBJA 41, OBUS 41; apart from "
            "the majority: OBMA\n");
  PlainRunResult dry = runTool({"sync", "--dry-run", game.game().string()});
  EXPECT_EQ(dry.status, ExitStatus::exited(0));
  EXPECT_EQ(dry.out, "weapon 1, range: OBMA 90 -> 41\n");
  // The 90 set by changeByte is still the expected value here, so a dry run that had already
  // repaired OBMA would show up.
  EXPECT_EQ(game.differences(), "");
  PlainRunResult synced = runTool({"sync", game.game().string()});
  EXPECT_EQ(synced.status, ExitStatus::exited(0)) << synced.err;
  EXPECT_EQ(synced.out, "weapon 1, range: OBMA 90 -> 41\n");
  // From here on 41 is expected again; the old expectation of 90 would make the repaired byte a
  // difference.
  game.expectByte("OBMA", RangeOfWeaponOne, 41);
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(runTool({"diff", game.game().string()}).status, ExitStatus::exited(0));
}

// A relative FILE is found from where the tool was started, not from the game directory.
TEST(WeaponTableTool, ImportsAModRelativeToTheStartingDirectory) {
  DemoGame game;
  std::ofstream(game.path() / "mod.csv") << "number,range\n1,90\n";
  SessionOptions options;
  options.program = "/bin/sh";
  // After -c and the script, the shell takes the tool's path as $0 and the directory above the
  // game as $1. Both mod.csv and game are relative, so they resolve only from the directory the
  // script changes to.
  options.arguments = {"-c", R"(cd "$1" && "$0" import mod.csv game)", toolPath(),
                       game.path().string()};
  PlainRunResult result = runWithoutTerminal(options);
  EXPECT_EQ(result.status, ExitStatus::exited(0)) << result.err;
  EXPECT_EQ(result.out, "weapon 1, range: 41 -> 90\n");
  // 'Z' is 90, the new range from mod.csv.
  for (const char* name : NationFileNames) game.expectByte(name, RangeOfWeaponOne, 'Z');
  EXPECT_EQ(game.differences(), "");
}

TEST(WeaponTableTool, RefusesAModWithErrorsAndWritesNothing) {
  DemoGame game;
  // The row for weapon 1 is valid and the one for weapon 2 is not, as 900 does not fit in 0 to
  // 255. One bad row must hold back the good one as well.
  std::ofstream(game.path() / "mod.csv") << "number,range\n1,90\n2,900\n";
  PlainRunResult result =
      runTool({"import", (game.path() / "mod.csv").string(), game.game().string()});
  EXPECT_EQ(result.status, ExitStatus::exited(1));
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("mod.csv: line 3, weapon 2, range: expected a whole value from 0 to "
                            "255, found 900\n"
                            "weapon-table: nothing was written\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(game.differences(), "");
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST(WeaponTableDemoTest, RefusesToOverwriteAndWritesNothing) {
  DemoGame game;
  ASSERT_EQ(game.demo.status, ExitStatus::exited(0)) << game.demo.err;
  // One file is missing and another is not a nation file any more. The demo must refuse because of
  // the files that exist, and do so before it creates the missing OBBR, or the directory would end
  // up half old and half new.
  fs::remove(game.game() / "OBBR");
  std::ofstream(game.game() / "OBMA", std::ios::binary | std::ios::trunc) << "mine";
  PlainRunResult again = runTool({"demo", game.game().string()});
  EXPECT_EQ(again.status, ExitStatus::exited(1));
  EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_FALSE(fs::exists(game.game() / "OBBR")) << "a missing file was written";
  EXPECT_EQ(fileText(game.game() / "OBMA"), "mine");
}

}  // namespace
}  // namespace e2e
