// The editor's other ways to end: by a signal, without a terminal, and on its arguments.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/plain_run.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

using testing_support::fileText;

class EndingSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalTest, DiesByTheSignalWithTheTerminalRestored) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startAtTitle(terminal));
  terminal.signal(GetParam());
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(GetParam()));
  EXPECT_TRUE(terminalRestored(terminal));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The terminal closing under the editor, at the weapon screen and at a line read, ends it as a
// hang-up does, the files untouched.
TEST(HangUpTest, TheTerminalClosingEndsTheEditorWithNoFileChanged) {
  for (std::string_view keys : {"", "s12"}) {
    PtyTerminal terminal(editorOptions());
    ASSERT_TRUE(startAtTitle(terminal));
    ASSERT_TRUE(terminal.send("x"));
    ASSERT_TRUE(terminal.waitForRowText(0, "Weapon Editor")) << terminal.screenDump();
    ASSERT_TRUE(terminal.send(keys));
    terminal.waitSettled();
    terminal.hangUp();
    EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGHUP)) << keys;
    for (const char* name : NationFileNames) {
      EXPECT_EQ(fileText(terminal.gameDirectory().path() / name), zeroedNationFile()) << name;
    }
  }
}

// The break key at a line read ends the program by SIGINT at once, the files untouched.
TEST(BreakKeyTest, EndsTheProgramAtALineRead) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startAtTitle(terminal));
  ASSERT_TRUE(terminal.send("x"));
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitleNoMore(terminal); }));
  ASSERT_TRUE(terminal.send("s"));
  ASSERT_TRUE(terminal.waitForRowText(22, "Enter Weapon Number")) << terminal.screenDump();
  ASSERT_TRUE(terminal.send("12"));
  ASSERT_TRUE(terminal.waitForRowText(23, "12")) << terminal.screenDump();
  ASSERT_TRUE(terminal.send(keys::CtrlC));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGINT)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
  for (const char* name : NationFileNames) {
    EXPECT_EQ(fileText(terminal.gameDirectory().path() / name), zeroedNationFile()) << name;
  }
}

// What the program prints and how it ends for a command line.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;  // expected start of standard output ("" for none)
  std::string err;  // expected start of standard error ("" for none)
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<CommandLineCase>& commandLineCases() {
  static const std::vector<CommandLineCase> cases = {
      {"Help", {"--help"}, 0, "usage: weapon-editor [-h | --help | --version] [--] [DIR]\n", ""},
      {"ShortHelp", {"-h"}, 0, "usage: weapon-editor [-h | --help | --version] [--] [DIR]\n", ""},
      {"DashesEndTheOptions",
       {"--", "-h"},
       2,
       "",
       "weapon-editor: cannot open the game directory '-h': No such file or directory\n"},
      {"ALoneDashIsAName",
       {"-"},
       2,
       "",
       "weapon-editor: cannot open the game directory '-': No such file or directory\n"},
      {"OneArgumentAfterTheDashes",
       {"--", "a", "b"},
       2,
       "",
       "weapon-editor: one argument at most; also given 'b'"},
      {"Version", {"--version"}, 0, "weapon-editor 1.0\n", ""},
      {"UnknownOption", {"-x"}, 2, "", "weapon-editor: unknown argument '-x'\nusage: "},
      // How the Windows console is drawn is no option of the terminal editor.
      {"TheWindowsConsolesOptionIsUnknown",
       {"--vt"},
       2,
       "",
       "weapon-editor: unknown argument '--vt'\nusage: "},
      {"AWordNamesTheGameDirectory",
       {"OBPZ"},
       2,
       "",
       "weapon-editor: cannot open the game directory 'OBPZ': No such file or directory\n"},
      {"HelpAndMore",
       {"--help", "x"},
       2,
       "",
       "weapon-editor: one argument at most; also given 'x'"},
      {"TwoDirectories", {"a", "b"}, 2, "", "weapon-editor: one argument at most; also given 'b'"},
  };
  return cases;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// A text that cannot be written whole is a failure, never status 0.
TEST(CommandLineOutput, HelpOrVersionThatCannotBeWrittenEndsWithStatus1) {
  for (const char* option : {"--help", "--version"}) {
    std::string command = std::string(EDITOR_PATH) + " " + option + " >/dev/full 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 1) << option;
  }
}

bool startsWith(const std::string& text, const std::string& start) {
  return start.empty() ? text.empty() : text.compare(0, start.size(), start) == 0;
}

TEST_P(CommandLineTest, WithoutATerminal) {
  const CommandLineCase& c = GetParam();
  SessionOptions options = editorOptions();
  options.arguments = c.arguments;
  PlainRunResult result = runWithoutTerminal(options);
  EXPECT_EQ(result.status, ExitStatus::exited(c.status));
  EXPECT_TRUE(startsWith(result.out, c.out)) << result.out;
  EXPECT_TRUE(startsWith(result.err, c.err)) << result.err;
}

// On a terminal the same text shows and the terminal is never taken over.
TEST_P(CommandLineTest, OnATerminal) {
  const CommandLineCase& c = GetParam();
  SessionOptions options = editorOptions();
  options.arguments = c.arguments;
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.start());
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(c.status));
  std::string firstLine = (c.out.empty() ? c.err : c.out);
  firstLine = firstLine.substr(0, firstLine.find('\n'));
  EXPECT_TRUE(startsWith(terminal.rowText(0), firstLine)) << terminal.screenDump();
  EXPECT_EQ(terminal.output().find("\x1b[?1049h"), std::string::npos);
  EXPECT_TRUE(terminalRestored(terminal));
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, ::testing::ValuesIn(commandLineCases()),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr const char* NoTerminalMessage =
    "weapon-editor: needs a terminal: standard input is not one and there is no controlling "
    "terminal";

TEST(NoTerminalTest, RefusesWithAMessageAndStatus1) {
  PlainRunResult result = runWithoutTerminal(editorOptions(), "q");
  EXPECT_EQ(result.status, ExitStatus::exited(1));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string(NoTerminalMessage) + "\n");
}

// Only one of standard input and output is the terminal: the editor runs on the controlling
// terminal all the same, and q leaves it as it was.
struct Redirection {
  const char* name;
  const char* shellText;
};

void PrintTo(const Redirection& redirection, std::ostream* out) {
  *out << redirection.shellText;
}

class HalfTerminalTest : public ::testing::TestWithParam<Redirection> {};

TEST_P(HalfTerminalTest, RunsOnTheControllingTerminal) {
  SessionOptions options = editorOptions();
  options.program = "/bin/sh";
  options.arguments = {
      "-c", std::string(R"("$0" )") + GetParam().shellText + R"(; echo "status $?")", EDITOR_PATH};
  PtyTerminal terminal(options);
  ASSERT_TRUE(startAndQuit(terminal));
  EXPECT_TRUE(terminal.waitForText("status 0")) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
}

INSTANTIATE_TEST_SUITE_P(Redirections, HalfTerminalTest,
                         ::testing::Values(Redirection{"InputNotATerminal", "</dev/null"},
                                           Redirection{"OutputNotATerminal", ">/dev/null"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// A terminal type that cannot draw the screen is refused with a message and status 1, and the
// terminal is left as it was; the type is shown without its control characters.
TEST(TerminalTypeTest, OneThatCannotDrawTheScreenIsRefused) {
  struct Case {
    std::string term;
    std::string message;
  };
  const Case cases[] = {
      {"dumb", "the terminal type \"dumb\" cannot place the cursor"},
      {"no-such-terminal", "cannot use the terminal type \"no-such-terminal\""},
      {"bad\x1b[31mterm", "cannot use the terminal type \"bad?[31mterm\""},
  };
  for (const Case& c : cases) {
    PtyTerminal terminal(editorOptions(c.term));
    ASSERT_TRUE(writeNationFiles(terminal.gameDirectory()));
    ASSERT_TRUE(terminal.start());
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(1)) << c.term;
    EXPECT_NE(terminal.output().find(c.message), std::string::npos) << terminal.output();
    EXPECT_EQ(terminal.output().find("\x1b[31m"), std::string::npos) << c.term;
    EXPECT_TRUE(sameModes(terminal.startModes(), terminal.currentModes())) << c.term;
  }
}

}  // namespace
}  // namespace e2e
