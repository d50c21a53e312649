// weapon-table's command line: what each wrong command line says and how it ends, the help and
// the version, and the arguments and options each subcommand takes.

#include "table/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "table/commands.h"
#include "table/dump.h"
#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool inside the test's own process, so a run that enters a directory leaves the
// following runs there too. The later tests use this when they leave the directory out.
ToolRun run(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  int status = runCommandLine(arguments, "9.8", out, err);
  return {status, out.str(), err.str()};
}

// "weapon-table: MESSAGE" and the pointer to the help of the subcommand it is about.
std::string refusal(const std::string& message, const std::string& command = "") {
  std::string help = command.empty() ? "weapon-table" : "weapon-table " + command;
  return "weapon-table: " + message + "\nRun '" + help + " --help' for more information.\n";
}

// Each row gives the arguments, the reworded message and the subcommand whose help is named. The
// rows cover the branches of the rewording: leftovers, missing and repeated values, values outside
// a list, and messages passed on as they are. The two rows with control characters expect '?' in
// their place.
TEST(CommandLine, AWrongCommandLineIsNamedWithItsHelpAndEndsWithStatus2) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
    std::string command;
  };
  const Case cases[] = {
      {{}, "A subcommand is required", ""},
      {{"frobnicate"}, "unknown subcommand 'frobnicate'", ""},
      {{"--bogus"}, "unknown option '--bogus'", ""},
      {{"dump", "--bogus"}, "unknown option '--bogus'", "dump"},
      {{"dump", "a", "b"}, "unexpected argument 'b'", "dump"},
      {{"dump", "--format", "csv", "--format", "json"}, "--format is given more than once", "dump"},
      {{"dump", "--file"}, "--file needs a value", "dump"},
      {{"dump", "--format", "xml"}, "--format: xml is not one of csv, json, markdown", "dump"},
      {{"diff", "--format", "yaml"},
       "--format: yaml is not one of text, csv, json, markdown",
       "diff"},
      {{"dump", "--file", "OBXX"},
       "--file: OBXX is not one of OBPZ, OBBR, OBMA, OBJA, OBUS",
       "dump"},
      {{"sync", "--from", "OB\x1b[2J"},
       "--from: OB?[2J is not one of OBPZ, OBBR, OBMA, OBJA, OBUS",
       "sync"},
      {{"compare"}, "BASE is required", "compare"},
      {{"compare", "base"}, "MOD is required", "compare"},
      {{"import"}, "FILE is required", "import"},
      {{"demo"}, "DIR is required", "demo"},
      {{"\x07"}, "unknown subcommand '?'", ""},
  };
  testing_support::TemporaryGameDirectory empty;  // should any of them run, it runs here
  for (const Case& c : cases) {
    ToolRun result = run(c.arguments);
    // The last argument labels a failed expectation; an empty list has no last element to ask for.
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments.back();
    EXPECT_EQ(result.status, ExitFailure) << shown;
    EXPECT_EQ(result.err, refusal(c.message, c.command)) << shown;
    // The fault must go to the error stream alone, so that a redirected report holds no message.
    EXPECT_EQ(result.out, "") << shown;
  }
}

TEST(CommandLine, HelpAndVersionGoToTheReportAndEndWithStatus0) {
  ToolRun version = run({"--version"});
  EXPECT_EQ(version.status, ExitSuccess);
  EXPECT_EQ(version.out, "weapon-table 9.8\n");
  EXPECT_EQ(version.err, "");
  for (const char* command : {"dump", "diff", "compare", "sync", "import", "demo"}) {
    ToolRun help = run({command, "--help"});
    EXPECT_EQ(help.status, ExitSuccess) << command;
    // Satisfied by the one-line pointer that each subcommand's help ends with; the full list is in
    // the tool's own help.
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos) << command;
    EXPECT_EQ(help.err, "") << command;
  }
  ToolRun help = run({"--help"});
  EXPECT_EQ(help.status, ExitSuccess);
  EXPECT_TRUE(help.out.starts_with("weapon-table: shows, compares, repairs")) << help.out;
  for (const char* command : {"dump", "diff", "compare", "sync", "import", "demo"}) {
    // The two spaces are the indent of the help's list of subcommands, so a mere mention of the
    // word in running text is less likely to pass.
    EXPECT_NE(help.out.find(std::string("  ") + command), std::string::npos) << command;
  }
}

TEST(CommandLine, DumpReadsTheFileItIsGivenInTheDirectoryItIsGiven) {
  TableGame game;
  // Makes one file differ from the rest; with five equal files a dump of the wrong one would still
  // match.
  game.change(1, 0, std::string("Only in OBJA"), {"OBJA"});
  const std::string directory = game.directory.path().string();
  // The expected texts are made before the runs, and the cases refer to these strings instead of
  // copying them, so they must outlive the table.
  const std::string obja = dumpCsv(readNationTable("OBJA").weapons);
  const std::string obpz = dumpCsv(readNationTable("OBPZ").weapons);
  struct Case {
    std::vector<std::string> arguments;
    const std::string& out;
  };
  // The rows cover the default file, a lower-case name that the parser turns into OBJA, the form
  // with '=', and a path to a file, which is read without entering a directory.
  const Case cases[] = {
      {{"dump"}, obpz},
      {{"dump", "--file", "obja"}, obja},
      {{"dump", "--file=OBJA", directory}, obja},
      {{"dump", "--format", "csv", "--file", "OBJA"}, obja},
      {{"dump", directory + "/OBJA"}, obja},
  };
  for (const Case& c : cases) {
    ToolRun result = run(c.arguments);
    EXPECT_EQ(result.status, ExitSuccess) << c.arguments.back();
    EXPECT_EQ(result.out, c.out) << c.arguments.back();
    EXPECT_EQ(result.err, "") << c.arguments.back();
  }
  EXPECT_EQ(run({"dump", "--format", "json"}).out, dumpJson(readNationTable("OBPZ").weapons));
}

TEST(CommandLine, EachSubcommandRunsOnTheDirectoryItIsGiven) {
  TableGame game;
  // Field 6 is the range, as the report of the dry run below names it. Only OBBR gets 95, so the
  // files disagree in one place.
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  const std::string directory = game.directory.path().string();
  EXPECT_EQ(run({"diff", directory}).status, ExitDifferent);
  // No directory is given: the run before has already entered the game's.
  EXPECT_EQ(run({"diff", "--format", "csv"}).status, ExitDifferent);
  // The game's own files disagree, which compare tells even of a game compared with itself.
  EXPECT_EQ(run({"compare", directory, directory}).status, ExitDifferent);
  ToolRun dryRun = run({"sync", "--dry-run", "--from", "obbr", directory});
  EXPECT_EQ(dryRun.status, ExitSuccess);
  EXPECT_NE(dryRun.out.find("weapon 12, range"), std::string::npos) << dryRun.out;
  // Compares with the state the test has set up, its own change to OBBR included, so an empty
  // result means the run left all as it was.
  EXPECT_EQ(game.differences(), "") << "a dry run writes nothing";
  // Takes the fields from OBPZ, the default, and so overwrites the 95 in OBBR. The change has to
  // be made again before the opposite direction can be tried.
  EXPECT_EQ(run({"sync"}).status, ExitSuccess);
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  EXPECT_EQ(run({"sync", "--from", "OBBR", "."}).status, ExitSuccess);
  // With OBBR as the source its 95 must now be in the other files as well.
  game.expect(12, 6, std::uint8_t{95});
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(run({"diff"}).status, ExitSuccess);
}

TEST(CommandLine, ImportAndDemoTakeTheirFilesAndDirectories) {
  TableGame game;
  // Spelled out byte by byte, this is a header "number;range" and a row "1;9": weapon 1 gets range
  // 9.
  game.directory.writeFile("mod.csv", {'n', 'u', 'm', 'b', 'e', 'r', ';', 'r', 'a', 'n', 'g', 'e',
                                       '\n', '1', ';', '9', '\n'});
  ToolRun dryRun = run({"import", "--dry-run", "--separator", ";", "mod.csv", "."});
  EXPECT_EQ(dryRun.status, ExitSuccess) << dryRun.err;
  EXPECT_EQ(game.differences(), "");
  // Split at commas the header is a single column called "number;range", so there is no number
  // column and the file is refused as invalid.
  EXPECT_EQ(run({"import", "--separator", ",", "mod.csv"}).status, ExitInvalid);
  // Without the option the semicolon is found from the header, and the same file is accepted.
  EXPECT_EQ(run({"import", "mod.csv"}).status, ExitSuccess);
  game.expect(1, 6, std::uint8_t{9});
  EXPECT_EQ(game.differences(), "");
  ToolRun missing = run({"import", "gone.csv"});
  // A file that cannot be read gives ExitFailure, unlike one that was read and has errors, which
  // gives ExitInvalid.
  EXPECT_EQ(missing.status, ExitFailure);
  EXPECT_EQ(missing.err, "weapon-table: gone.csv: No such file or directory\n");
  // The refused directory is not entered, so the working directory is unchanged for the demo
  // below.
  ToolRun nowhere = run({"diff", "nowhere"});
  EXPECT_EQ(nowhere.status, ExitFailure);
  EXPECT_EQ(nowhere.err, "weapon-table: nowhere: not a directory\n");
  ToolRun demo = run({"demo", "made"});
  EXPECT_EQ(demo.status, ExitSuccess);
  EXPECT_EQ(demo.out, "Wrote the demo nation files into made\n");
  // The path is relative to where the run began, which holds because demo does not move into the
  // directory it makes. The second run therefore finds the same one.
  EXPECT_TRUE(std::filesystem::is_regular_file("made/OBUS"));
  EXPECT_EQ(run({"demo", "made"}).status, ExitRefused) << "a nation file is already there";
}

}  // namespace
}  // namespace table
