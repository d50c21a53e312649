// Two programs that change one game at once: the second waits for the first's locks, says so,
// and writes after it, so that all five files end with the value it reported writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <future>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "e2e/table_game.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

constexpr int Rounds = 20;

// Whether another program holds OBPZ's lock now.
bool lockHeld(const std::filesystem::path& game) {
  int fd = ::open((game / "OBPZ").c_str(), O_RDONLY | O_CLOEXEC);
  bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (fd >= 0) ::close(fd);
  return held;
}

PlainRunResult importSlowly(const std::filesystem::path& game, const std::string& table) {
  SessionOptions options = faults::faultOptions("*:delay=40");
  options.program = toolPath();
  options.arguments = {"import", table, game.string()};
  return runWithoutTerminal(options);
}

// An import slowed at its writes, and a second one started while the first holds the locks.
TEST(RaceTest, AnImportStartedDuringAnotherWaitsAndWritesLast) {
  DemoGame game;
  ASSERT_EQ(game.demo.status, ExitStatus::exited(0));
  std::string first = (game.path() / "first.csv").string();
  std::string second = (game.path() / "second.csv").string();
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::ofstream(first) << "number,range\n12," << round << "\n";
    std::ofstream(second) << "number,range\n12," << round + 100 << "\n";
    std::future<PlainRunResult> slow =
        std::async(std::launch::async, importSlowly, game.game(), first);
    while (!lockHeld(game.game())) {
      ASSERT_NE(slow.wait_for(std::chrono::milliseconds(1)), std::future_status::ready)
          << "the slow import ended before it was met: " << slow.get().err;
    }
    PlainRunResult next = runTool({"import", second, game.game().string()});
    PlainRunResult done = slow.get();
    EXPECT_EQ(done.status, ExitStatus::exited(0)) << done.err;
    EXPECT_EQ(next.status, ExitStatus::exited(0)) << next.err;
    EXPECT_NE(next.err.find("waiting for"), std::string::npos) << next.err;
    for (const char* name : NationFileNames) {
      game.expectByte(name, RangeOfWeaponOne + 11, static_cast<char>(round + 100));
    }
    EXPECT_EQ(game.differences(), "");
  }
}

// An edit typed in the editor while a slowed import holds the locks: the editor says it waits,
// then writes after the import, so that all five files end with the editor's value.
TEST(RaceTest, AnEditTypedDuringAnImportWaitsAndWritesLast) {
  DemoGame game;
  ASSERT_EQ(game.demo.status, ExitStatus::exited(0));
  SessionOptions options = editorOptions();
  options.arguments = {game.game().string()};
  PtyTerminal terminal(options);
  ASSERT_TRUE(terminal.start());
  ASSERT_TRUE(terminal.waitForRowText(20, "(press any key to continue)")) << terminal.screenDump();
  ASSERT_TRUE(terminal.send(" "));
  ASSERT_TRUE(terminal.waitForRowText(9, "(g)  Range:")) << terminal.screenDump();
  std::string table = (game.path() / "import.csv").string();
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::ofstream(table) << "number,range\n1," << round << "\n";
    std::future<PlainRunResult> slow =
        std::async(std::launch::async, importSlowly, game.game(), table);
    while (!lockHeld(game.game())) {
      ASSERT_NE(slow.wait_for(std::chrono::milliseconds(1)), std::future_status::ready)
          << "the slow import ended before it was met: " << slow.get().err;
    }
    std::string typed = std::to_string(round + 100);
    ASSERT_TRUE(terminal.send("g"));
    ASSERT_TRUE(terminal.waitForRowText(23, "?"));
    ASSERT_TRUE(terminal.send(typed));
    ASSERT_TRUE(terminal.send(keys::Enter));
    PlainRunResult done = slow.get();
    EXPECT_EQ(done.status, ExitStatus::exited(0)) << done.err;
    ASSERT_TRUE(terminal.waitForRowText(9, "(g)  Range:            " + typed))
        << terminal.screenDump();
    for (const char* name : NationFileNames) {
      game.expectByte(name, RangeOfWeaponOne, static_cast<char>(round + 100));
    }
    EXPECT_EQ(game.differences(), "");
  }
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

}  // namespace
}  // namespace e2e
