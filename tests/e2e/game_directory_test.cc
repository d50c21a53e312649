// Where the editor finds its game and its help: a game directory on the command line, `make run`
// through its script, the title's contact line and the README that `make install` puts with the
// other documentation.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/game_files.h"
#include "e2e/plain_run.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

using testing_support::fileText;

namespace fs = std::filesystem;

constexpr std::size_t RangeOfWeaponOne = 6001;

// The source tree, found from this file, for the script and the README it holds.
fs::path sourceRoot() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

fs::path buildDirectory() {
  return fs::path(EDITOR_PATH).parent_path();
}

// Passes the title and waits for weapon 1 of the numbered files, with no start-up warning.
::testing::AssertionResult passTitleToWeaponOne(PtyTerminal& terminal) {
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start";
  if (!terminal.waitFor([&] { return showsTitle(terminal); }) || !terminal.send(" ")) {
    return ::testing::AssertionFailure() << "no title:\n" << terminal.screenDump();
  }
  return waitForScreen(terminal, numberedWeaponScreen(1), WeaponScreenCursor);
}

// The game is named by an absolute path, or relative to where the editor is started; the
// directory it is started in holds no nation file, so that the check would warn there.
TEST(GameDirectoryTest, TheEditorRunsInTheDirectoryNamed) {
  for (bool absolute : {true, false}) {
    TempDirectory elsewhere;
    SessionOptions options = editorOptions();
    options.arguments = {absolute ? elsewhere.path().string() : "my game"};
    PtyTerminal terminal(options);
    const fs::path started = terminal.gameDirectory().path();
    const fs::path game = absolute ? elsewhere.path() : started / "my game";
    fs::create_directories(game);
    for (const char* name : NationFileNames) {
      std::ofstream(game / name, std::ios::binary) << numberedNationFile();
    }
    ASSERT_TRUE(passTitleToWeaponOne(terminal)) << absolute;
    ASSERT_TRUE(terminal.send("g"));
    ASSERT_TRUE(terminal.waitForRowText(23, "?"));
    ASSERT_TRUE(terminal.send("90\r"));
    ASSERT_TRUE(terminal.waitForRowText(9, "(g)  Range:             90")) << terminal.screenDump();
    ASSERT_TRUE(terminal.send("q"));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
    EXPECT_TRUE(terminalRestored(terminal));
    std::string expected = numberedNationFile();
    expected[RangeOfWeaponOne] = 90;
    for (const char* name : NationFileNames) EXPECT_EQ(fileText(game / name), expected) << name;
    for (const fs::directory_entry& entry : fs::directory_iterator(started)) {
      EXPECT_EQ(entry.path(), game) << "nothing is made where the editor was started";
    }
  }
}

// What the editor says of a DIR it cannot use, without a terminal and on one.
struct RefusedDirectory {
  const char* name;
  std::string argument;
  std::string message;
};

std::vector<RefusedDirectory> refusedDirectories() {
  const std::string file = EDITOR_PATH;
  return {
      {"Missing", "no such game", "cannot open the game directory 'no such game': No such file"},
      {"AFile", file, "cannot open the game directory '" + file + "': Not a directory"},
      {"ControlCharacters", "bad\x1b[31mgame\x07",
       "cannot open the game directory 'bad?[31mgame?': No such file"},
  };
}

TEST(GameDirectoryTest, ADirThatIsNotADirectoryEndsWithStatus2) {
  for (const RefusedDirectory& c : refusedDirectories()) {
    SessionOptions options = editorOptions();
    options.arguments = {c.argument};
    PlainRunResult result = runWithoutTerminal(options);
    EXPECT_EQ(result.status, ExitStatus::exited(2)) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err.rfind("weapon-editor: " + c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << c.name;
    PtyTerminal terminal(options);
    ASSERT_TRUE(terminal.start());
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(2)) << c.name;
    EXPECT_EQ(terminal.output().find("\x1b[?1049h"), std::string::npos) << "terminal taken over";
    EXPECT_TRUE(terminalRestored(terminal)) << c.name;
  }
}

// `make run GAME=...` runs this script with the build directory, the game and the demo game.
SessionOptions runScript(const fs::path& game, const fs::path& demo) {
  SessionOptions options = editorOptions();
  options.program = "/bin/bash";
  options.arguments = {(sourceRoot() / "scripts/run-editor.sh").string(), buildDirectory().string(),
                       game.string(), demo.string()};
  return options;
}

TEST(MakeRunTest, AGameThatIsNotThereIsAnErrorAndNothingIsMade) {
  TempDirectory work;
  const fs::path typo = work.path() / "a" / "typo";
  PtyTerminal terminal(runScript(typo, work.path() / "demo-game"));
  ASSERT_TRUE(terminal.start());
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(2));
  // The path is long enough to wrap on the screen, so the message is looked for in the output.
  EXPECT_NE(terminal.output().find("cannot open the game directory '" + typo.string() + "'"),
            std::string::npos)
      << terminal.output();
  EXPECT_FALSE(fs::exists(work.path() / "a"));
  EXPECT_FALSE(fs::exists(work.path() / "demo-game"));
}

TEST(MakeRunTest, TheDemoGameIsMadeOnFirstUseAndKeptAfterwards) {
  TempDirectory work;
  const fs::path demo = work.path() / "demo-game";
  for (int run = 0; run < 2; ++run) {
    PtyTerminal terminal(runScript(demo, demo));
    ASSERT_TRUE(terminal.start());
    ASSERT_TRUE(terminal.waitFor([&] { return showsTitle(terminal); })) << terminal.screenDump();
    ASSERT_TRUE(terminal.send(" "));
    ASSERT_TRUE(terminal.waitForRowText(0, "Weapon Editor")) << terminal.screenDump();
    EXPECT_EQ(terminal.rowText(24), "") << "the five demo files are there";
    if (run == 0) {
      ASSERT_TRUE(terminal.send("g"));
      ASSERT_TRUE(terminal.waitForRowText(23, "?"));
      ASSERT_TRUE(terminal.send("77\r"));
      ASSERT_TRUE(terminal.waitForRowText(9, "(g)  Range:             77"));
    } else {
      EXPECT_EQ(terminal.rowText(9), "(g)  Range:             77") << "the demo was not made anew";
    }
    ASSERT_TRUE(terminal.send("q"));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  }
}

TEST(HelpTest, TheTitleNamesTheHelpOption) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startAtTitle(terminal));
  EXPECT_EQ(terminal.rowText(5), std::string(23, ' ') + "Help: weapon-editor --help");
  ASSERT_TRUE(terminal.send(" "));
  ASSERT_TRUE(terminal.waitForRowText(0, "Weapon Editor"));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

TEST(HelpTest, MakeInstallPutsTheReadmeWithTheDocumentation) {
  TempDirectory prefix;
  SessionOptions options;
  options.program = "/usr/bin/cmake";
  options.arguments = {"--install", buildDirectory().string(), "--prefix", prefix.path().string()};
  PlainRunResult result = runWithoutTerminal(options);
  ASSERT_EQ(result.status, ExitStatus::exited(0)) << result.err;
  EXPECT_EQ(fileText(prefix.path() / "share/doc/weapon-editor/README.md"),
            fileText(sourceRoot() / "README.md"));
  EXPECT_TRUE(fs::exists(prefix.path() / "share/man/man1/weapon-editor.1"));
}

}  // namespace
}  // namespace e2e
