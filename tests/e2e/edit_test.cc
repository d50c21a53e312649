// Field edits typed on a terminal: the prompt, the bytes that reach the five nation files, the
// break key at a prompt, and the warning for a file that does not take the edit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/editor_session.h"
#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"
#include "support/layout.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// An unprivileged user for the run that must be refused a file; root is never refused one.

// The test game with weapon 1 named "Pak 40", in the game directory of a run.
class EditGame : public testing_support::NationGame {
 public:
  explicit EditGame(const TempDirectory& directory) : directory_(directory) {
    expect(15, testing_support::storedName("Pak 40"));
  }
  bool write() const { return writeInto(directory_.path()); }
  std::string differences() const { return NationGame::differences(directory_.path()); }

 private:
  const TempDirectory& directory_;
};

// Passes the title and waits for the weapon screen of weapon 1.
::testing::AssertionResult startOnWeaponScreen(PtyTerminal& terminal) {
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (!terminal.waitForRowText(20, std::string(22, ' ') + "(press any key to continue)") ||
      !terminal.send(" ") || !terminal.waitForRowText(3, "(a)  Weapon Name:     Pak 40")) {
    return ::testing::AssertionFailure() << "no weapon screen:\n" << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

// Presses a command key and, once its "?" shows (the line read throws away keys typed before),
// types the text; Enter too unless told otherwise.
::testing::AssertionResult answer(PtyTerminal& terminal, std::string_view key,
                                  std::string_view text, bool enter = true) {
  if (!terminal.send(key) || !terminal.waitForRowText(23, "?") || !terminal.send(text) ||
      (enter && !terminal.send(keys::Enter))) {
    return ::testing::AssertionFailure() << "no prompt for " << key << ":\n"
                                         << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

TEST(EditTest, TypedEditsReachAllFiveFilesAndShowOnTheRedrawnScreen) {
  PtyTerminal terminal(editorOptions());
  EditGame game(terminal.gameDirectory());
  ASSERT_TRUE(game.write());
  ASSERT_TRUE(startOnWeaponScreen(terminal));
  ASSERT_TRUE(terminal.send("g"));
  ASSERT_TRUE(terminal.waitForRowText(22, "Enter new range:")) << terminal.screenDump();
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  EXPECT_EQ(terminal.cursor(), (ScreenPosition{23, 1}));
  ASSERT_TRUE(terminal.send("-1"));
  ASSERT_TRUE(terminal.send(keys::Enter));
  ASSERT_TRUE(terminal.waitForRowText(9, "(g)  Range:            255")) << terminal.screenDump();
  ASSERT_TRUE(answer(terminal, "a", "Kampfwagenkanone 40"));
  ASSERT_TRUE(terminal.waitForRowText(3, "(a)  Weapon Name:     Kampfwagenkanon"))
      << terminal.screenDump();
  ASSERT_TRUE(terminal.waitSettled());
  EXPECT_EQ(terminal.rowText(22), "");
  EXPECT_EQ(terminal.rowText(23), "");
  game.expect(6001, {0xFF});
  game.expect(15, testing_support::storedName("Kampfwagenkanone 40"));
  EXPECT_EQ(game.differences(), "");
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
}

TEST(EditTest, CtrlCAtAPromptEndsTheEditorAndWritesNothing) {
  for (std::string_view typed : {"c12", "aTiger"}) {
    std::string_view key = typed.substr(0, 1);
    std::string_view text = typed.substr(1);
    PtyTerminal terminal(editorOptions());
    EditGame game(terminal.gameDirectory());
    ASSERT_TRUE(game.write());
    ASSERT_TRUE(startOnWeaponScreen(terminal));
    ASSERT_TRUE(answer(terminal, key, text, false));
    ASSERT_TRUE(terminal.waitForRowText(23, "?" + std::string(text)));
    ASSERT_TRUE(terminal.send(keys::CtrlC));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGINT)) << terminal.screenDump();
    EXPECT_TRUE(terminalRestored(terminal));
    EXPECT_EQ(game.differences(), "") << typed;
  }
}

// Holds the lock of a nation file as another program changing the game would.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~HeldLock() { release(); }
  bool take() const { return fd_ >= 0 && flock(fd_, LOCK_EX) == 0; }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// An edit that meets another program's lock says it waits; Esc or Ctrl+C, typed while it waits,
// gives the edit up with nothing written, and the editor goes on.
TEST(EditTest, EscOrCtrlCWhileAnotherProgramHoldsALockGivesTheEditUp) {
  for (std::string_view giveUp : {keys::Escape, keys::CtrlC}) {
    PtyTerminal terminal(editorOptions());
    EditGame game(terminal.gameDirectory());
    ASSERT_TRUE(game.write());
    ASSERT_TRUE(startOnWeaponScreen(terminal));
    HeldLock lock(terminal.gameDirectory().path() / "OBMA");
    ASSERT_TRUE(lock.take());
    ASSERT_TRUE(answer(terminal, "g", "90"));
    ASSERT_TRUE(terminal.waitForRowText(
        24, "Waiting for OBMA: another program is changing the game (Esc: give up)"))
        << terminal.screenDump();
    ASSERT_TRUE(terminal.send(giveUp));
    ASSERT_TRUE(terminal.waitForRowText(
        24, "Not written: given up while another program was changing the game"))
        << terminal.screenDump();
    lock.release();
    EXPECT_EQ(game.differences(), "");
    ASSERT_TRUE(terminal.send("q"));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  }
}

// Lets every user into the game directory and write its files, but for OBMA, which is
// read-only.
void makeOnlyOBMAReadOnly(const TempDirectory& directory) {
  constexpr fs::perms readable =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms writable =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(directory.path(), fs::perms::all);
  for (const char* name : NationFileNames)
    fs::permissions(directory.path() / name, readable | writable);
  fs::permissions(directory.path() / "OBMA", readable);
}

TEST(EditTest, AFileThatRefusesTheEditKeepsItOutAndIsNamedInTheWarningColours) {
  if (!canRunUnprivileged()) GTEST_SKIP() << "no setpriv to leave root";
  PtyTerminal terminal(unprivileged(editorOptions()));
  EditGame game(terminal.gameDirectory());
  ASSERT_TRUE(game.write());
  makeOnlyOBMAReadOnly(terminal.gameDirectory());
  ASSERT_TRUE(startOnWeaponScreen(terminal));
  ASSERT_TRUE(answer(terminal, "g", "90"));
  const std::string warning = "Not written: OBMA (Permission denied)";
  ASSERT_TRUE(terminal.waitForRowText(24, warning)) << terminal.screenDump();
  for (int column = 0; column < 80; ++column) {
    ScreenCell cell = terminal.cell(24, column);
    bool text = column < static_cast<int>(warning.size());
    // Blue on bright white, and light grey on black behind the text.
    EXPECT_EQ(cell.foreground, text ? 4 : 7) << column;
    EXPECT_EQ(cell.background, text ? 15 : 0) << column;
  }
  // No file took the edit; the standing notice comes back with the next redraw.
  EXPECT_EQ(game.differences(), "");
  ASSERT_TRUE(terminal.send("s"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  ASSERT_TRUE(terminal.send("1"));
  ASSERT_TRUE(terminal.send(keys::Enter));
  ASSERT_TRUE(
      terminal.waitForRowText(24, "Read-only: OBMA (Permission denied): edits cannot be written"))
      << terminal.screenDump();
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

}  // namespace
}  // namespace e2e
