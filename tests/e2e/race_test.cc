// Two programs that change one game at once: the second waits for the first's locks, says so,
// and writes after it, so that all five files end with the value it reported writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "e2e/table_game.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

constexpr int Rounds = 20;
// Each write of the slowed program (an import, a sync, an editor) waits this long, so that it holds
// the locks for five such waits after it has taken them: long enough for a program started on a
// busy machine, under the sanitizers, to meet them. Its own work under the locks takes a
// millisecond.
constexpr const char* SlowWrites = "*:delay=100";

// Whether another program holds OBPZ's lock now.
bool lockHeld(const std::filesystem::path& game) {
  int fd = ::open((game / "OBPZ").c_str(), O_RDONLY | O_CLOEXEC);
  bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (fd >= 0) ::close(fd);
  return held;
}

PlainRunResult importSlowly(const std::filesystem::path& game, const std::string& table) {
  SessionOptions options = faults::faultOptions(SlowWrites);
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

PlainRunResult syncSlowly(const std::filesystem::path& game) {
  SessionOptions options = faults::faultOptions(SlowWrites);
  options.program = toolPath();
  options.arguments = {"sync", "--from", "OBBR", game.string()};
  return runWithoutTerminal(options);
}

// Starts the editor of the options on the game and passes its title.
::testing::AssertionResult startEditorOn(PtyTerminal& terminal) {
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (!terminal.waitForRowText(20, "(press any key to continue)") || !terminal.send(" ") ||
      !terminal.waitForRowText(9, "(g)  Range:")) {
    return ::testing::AssertionFailure() << "no weapon screen:\n" << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

// Types a new range for the weapon shown, Enter included; 100 to 255, so that the screen shows it
// in three digits.
::testing::AssertionResult typeRange(PtyTerminal& terminal, int range) {
  if (!terminal.send("g") || !terminal.waitForRowText(23, "?") ||
      !terminal.send(std::to_string(range)) || !terminal.send(keys::Enter)) {
    return ::testing::AssertionFailure() << "no range prompt:\n" << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult showsRange(PtyTerminal& terminal, int range) {
  if (terminal.waitForRowText(9, "(g)  Range:            " + std::to_string(range))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "range " << range << " not shown:\n"
                                       << terminal.screenDump();
}

// Waits until the program of the future holds the game's locks; fails if it ended first.
::testing::AssertionResult metWhileHolding(const std::filesystem::path& game,
                                           std::future<PlainRunResult>& slow) {
  while (!lockHeld(game)) {
    if (slow.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) {
      return ::testing::AssertionFailure() << "it ended before it was met: " << slow.get().err;
    }
  }
  return ::testing::AssertionSuccess();
}

// An edit typed in the editor while a slowed import, or a slowed sync, holds the locks: the
// editor waits, then writes after the other program, so that all five files end with the
// editor's value.
TEST(RaceTest, AnEditTypedDuringAnImportOrASyncWaitsAndWritesLast) {
  for (bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "sync" : "import");
    DemoGame game;
    ASSERT_EQ(game.demo.status, ExitStatus::exited(0));
    SessionOptions options = editorOptions();
    options.arguments = {game.game().string()};
    PtyTerminal terminal(options);
    ASSERT_TRUE(startEditorOn(terminal));
    std::string table = (game.path() / "import.csv").string();
    for (int round = 0; round < Rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      std::future<PlainRunResult> slow;
      if (sync) {
        game.changeByte("OBBR", RangeOfWeaponOne, static_cast<char>(round));
        slow = std::async(std::launch::async, syncSlowly, game.game());
      } else {
        std::ofstream(table) << "number,range\n1," << round << "\n";
        slow = std::async(std::launch::async, importSlowly, game.game(), table);
      }
      ASSERT_TRUE(metWhileHolding(game.game(), slow));
      ASSERT_TRUE(typeRange(terminal, round + 100));
      PlainRunResult done = slow.get();
      EXPECT_EQ(done.status, ExitStatus::exited(0)) << done.err;
      ASSERT_TRUE(showsRange(terminal, round + 100));
      for (const char* name : NationFileNames) {
        game.expectByte(name, RangeOfWeaponOne, static_cast<char>(round + 100));
      }
      EXPECT_EQ(game.differences(), "");
    }
    ASSERT_TRUE(terminal.send("q"));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  }
}

// An import started while the editor writes an edit slowly: the import says it waits and writes
// after the editor. With a second editor in place of the import, the same: two editors on one
// game end with the five files agreeing on the value the second one wrote.
TEST(RaceTest, AnImportOrASecondEditorStartedDuringAnEditWaitsAndWritesLast) {
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "second editor" : "import");
    DemoGame game;
    ASSERT_EQ(game.demo.status, ExitStatus::exited(0));
    SessionOptions slowOptions = faults::faultOptions(SlowWrites);
    slowOptions.arguments = {game.game().string()};
    PtyTerminal slow(slowOptions);
    ASSERT_TRUE(startEditorOn(slow));
    SessionOptions options = editorOptions();
    options.arguments = {game.game().string()};
    PtyTerminal second(options);
    if (editor) {
      ASSERT_TRUE(startEditorOn(second));
    }
    std::string table = (game.path() / "import.csv").string();
    for (int round = 0; round < Rounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      ASSERT_TRUE(typeRange(slow, round + 100));
      while (!lockHeld(game.game())) usleep(1000);
      if (editor) {
        ASSERT_TRUE(typeRange(second, round + 200));
        ASSERT_TRUE(showsRange(second, round + 200));
      } else {
        std::ofstream(table) << "number,range\n1," << round + 200 << "\n";
        PlainRunResult next = runTool({"import", table, game.game().string()});
        EXPECT_EQ(next.status, ExitStatus::exited(0)) << next.err;
        EXPECT_NE(next.err.find("waiting for"), std::string::npos) << next.err;
      }
      // The slow editor reads the weapon again after its edit, before or after the other
      // program's write: either value may show, once its prompt is gone.
      ASSERT_TRUE(slow.waitFor([&] { return slow.rowText(23).empty(); })) << slow.screenDump();
      for (const char* name : NationFileNames) {
        game.expectByte(name, RangeOfWeaponOne, static_cast<char>(round + 200));
      }
      EXPECT_EQ(game.differences(), "");
    }
    std::vector<PtyTerminal*> editors = {&slow};
    if (editor) editors.push_back(&second);
    for (PtyTerminal* each : editors) {
      ASSERT_TRUE(each->send("q"));
      EXPECT_EQ(each->waitExit(), ExitStatus::exited(0));
    }
  }
}

}  // namespace
}  // namespace e2e
