// `make run GAME=...` hands the game directory to the editor as typed: make reads none of its $
// signs, the shell none of its backquotes, quotes or line breaks, and a leading dash is no
// option. The build step is left out (make -o build); the editor is the one under test.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "e2e/plain_run.h"
#include "e2e/table_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

fs::path sourceRoot() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// make run with the game named, or with no GAME at all.
PlainRunResult makeRun(const std::optional<std::string>& game) {
  SessionOptions options;
  options.program = "/usr/bin/make";
  options.arguments = {"-s",
                       "-C",
                       sourceRoot().string(),
                       "-o",
                       "build",
                       "run",
                       "BUILD=" + fs::path(EDITOR_PATH).parent_path().string()};
  if (game) options.arguments.push_back("GAME=" + *game);
  return runWithoutTerminal(options);
}

// Without GAME the demo game is made in the build folder and the editor goes on to look for its
// terminal, which this run does not have.
TEST(MakeRunGameTest, WithoutAGameTheDemoGameIsMadeAndEntered) {
  PlainRunResult result = makeRun(std::nullopt);
  EXPECT_NE(result.err.find("weapon-editor: needs a terminal"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(fs::path(EDITOR_PATH).parent_path() / "demo-game" / "OBPZ"));
}

TEST(MakeRunGameTest, ANameThatMakeOrTheShellWouldReadIsNotRun) {
  TempDirectory work;
  const std::string mark = (work.path() / "ran").string();
  const std::string names[] = {
      work.path().string() + "/$(shell touch " + mark + ")",
      work.path().string() + "/`touch " + mark + "`",
      work.path().string() + "/$$(touch " + mark + ") '\"; touch " + mark,
      "-h",
  };
  for (const std::string& name : names) {
    PlainRunResult result = makeRun(name);
    EXPECT_NE(result.err.find("weapon-editor: cannot open the game directory '" + name + "'"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "") << name;
    EXPECT_FALSE(fs::exists(mark)) << name;
  }
}

// A directory whose name holds a line break and spaces is entered: the editor goes on to look
// for its terminal, which this run does not have.
TEST(MakeRunGameTest, ADirectoryNamedWithALineBreakIsEntered) {
  TempDirectory work;
  const fs::path game = work.path() / "my\ngame $HOME";
  ASSERT_TRUE(fs::create_directory(game));
  ASSERT_EQ(runTool({"demo", game.string()}).status, ExitStatus::exited(0));
  PlainRunResult result = makeRun(game.string());
  EXPECT_NE(result.err.find("weapon-editor: needs a terminal"), std::string::npos) << result.err;
  PlainRunResult typo = makeRun(game.string() + "x");
  EXPECT_NE(typo.err.find("cannot open the game directory"), std::string::npos) << typo.err;
}

}  // namespace
}  // namespace e2e
