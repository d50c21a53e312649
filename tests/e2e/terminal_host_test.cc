// The terminal host on the real editor: one write() per frame, a terminal that stops reading,
// a terminal that closes while the parent blocked the hang-up, and a file-size limit.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "e2e/terminal_modes.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

using faults::NationGame;

std::string fileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The editor under strace, which logs each write() the editor makes.
SessionOptions tracedOptions(const std::filesystem::path& log) {
  SessionOptions options = editorOptions();
  options.program = "/usr/bin/strace";
  options.arguments = {"-qq",         "-e", "trace=write", "-e",
                       "signal=none", "-o", log.string(),  EDITOR_PATH};
  return options;
}

// How many writes to the terminal the log holds so far: the editor reads and writes the terminal
// on standard input, which is the terminal here.
int terminalWrites(const std::filesystem::path& log) {
  std::istringstream lines(fileText(log));
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.rfind("write(0,", 0) == 0;
  return count;
}

// A key, and the row text that shows once its frame is on the screen.
struct KeyStep {
  const char* key;
  int row;
  std::string shows;
};

// Each key's frame goes out in exactly one write(): the number of writes grows by one per key,
// whatever the frame holds (a step, a prompt, an echoed digit, the redraw after an edit, a list
// page).
TEST(FrameWriteTest, EachFrameGoesOutInOneWrite) {
  TempDirectory logDirectory;
  std::filesystem::path log = logDirectory.path() / "writes";
  PtyTerminal terminal(tracedOptions(log));
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  const KeyStep steps[] = {
      {"n", 2, numberField(2)},
      {"n", 2, numberField(3)},
      {"n", 2, numberField(4)},
      {"n", 2, numberField(5)},
      {"n", 2, numberField(6)},
      {"l", 2, numberField(5)},
      {"g", 23, "?"},
      {"9", 23, "?9"},
      {"\r", 9, numberField(9)},
      {"v", 22, "Press (s) to select a weapon"},
      {" ", 23, "Press (s) to select a weapon"},
  };
  ASSERT_TRUE(terminal.waitSettled(Milliseconds(200)));
  int before = terminalWrites(log);
  for (const KeyStep& step : steps) {
    SCOPED_TRACE(std::string("after ") + step.key);
    std::size_t mark = terminal.output().size();
    ASSERT_TRUE(terminal.send(step.key));
    ASSERT_TRUE(terminal.waitFor([&] { return terminal.output().size() > mark; }));
    ASSERT_TRUE(terminal.waitForRowText(step.row, step.shows)) << terminal.screenDump();
    ASSERT_TRUE(terminal.waitSettled(Milliseconds(200)));
    int after = terminalWrites(log);
    EXPECT_EQ(after - before, 1) << fileText(log);
    before = after;
  }
}

// The state letter of a process in /proc/PID/stat ('S' sleeping, 'Z' ended but not reaped).
char processState(pid_t pid) {
  std::string text = fileText("/proc/" + std::to_string(pid) + "/stat");
  std::size_t end = text.rfind(')');
  return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
}

// Whether the process sleeps inside a write() (system call 1 on x86-64, 64 on arm64).
bool blockedInWrite(pid_t pid) {
  std::string call = fileText("/proc/" + std::to_string(pid) + "/syscall");
  return processState(pid) == 'S' && (call.rfind("1 ", 0) == 0 || call.rfind("64 ", 0) == 0);
}

// A terminal that reads nothing more (a frozen connection): the editor blocks writing its
// frames, and SIGTERM still ends it within a second, the terminal's modes given back.
TEST(StalledTerminalTest, SigtermEndsTheEditorWithinASecond) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  // Each resize makes a full redraw, which nobody reads from here on.
  bool blocked = false;
  for (int turn = 0; turn < 5000 && !blocked; ++turn) {
    terminal.resize(25 + turn % 2, 80 + turn % 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    blocked = blockedInWrite(terminal.pid());
  }
  ASSERT_TRUE(blocked) << "the terminal never filled up";
  Clock::time_point sent = Clock::now();
  terminal.signal(SIGTERM);
  while (processState(terminal.pid()) != 'Z' && Clock::now() < sent + DefaultTimeout) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(Clock::now() - sent, std::chrono::seconds(1));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGTERM));
  EXPECT_TRUE(sameModes(terminal.startModes(), terminal.currentModes()))
      << modesDifference(terminal.startModes(), terminal.currentModes());
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// Whether a signal is blocked in the process, as /proc/PID/status tells.
bool signalBlocked(pid_t pid, int signalNumber) {
  std::istringstream lines(fileText("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signalNumber - 1)) & 1;
  }
  return false;
}

// Started with SIGHUP (and the other ending signals) blocked by its parent, the editor unblocks
// them, and a terminal that closes under it ends it by the hang-up at once.
TEST(ClosedTerminalTest, EndsTheEditorWhenTheParentBlockedTheHangUp) {
  for (std::string_view keys : {"", "s12"}) {
    SCOPED_TRACE(std::string("after '") + std::string(keys) + "'");
    SessionOptions options = editorOptions();
    options.blockedSignals = {SIGHUP, SIGTERM, SIGINT, SIGPIPE};
    PtyTerminal terminal(options);
    NationGame game;
    ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
    for (int signalNumber : options.blockedSignals) {
      EXPECT_FALSE(signalBlocked(terminal.pid(), signalNumber)) << sigabbrev_np(signalNumber);
    }
    ASSERT_TRUE(terminal.send(keys));
    terminal.waitSettled();
    terminal.hangUp();
    EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGHUP));
    EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
  }
}

// With a file-size limit below the edited field (`ulimit -f`), every file refuses the write
// with EFBIG: the editor names them and goes on, instead of dying by SIGXFSZ.
TEST(FileSizeLimitTest, AWriteBeyondTheLimitIsNamedAsRefusedAndTheEditorGoesOn) {
  SessionOptions options = editorOptions();
  options.fileSizeLimit = 4096;
  PtyTerminal terminal(options);
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(faults::answerPrompt(terminal, 'g', "90"));
  ASSERT_TRUE(terminal.waitForRowText(24, "Not written: OBPZ")) << terminal.screenDump();
  EXPECT_NE(terminal.rowText(24).find("File too large"), std::string::npos)
      << terminal.screenDump();
  ASSERT_TRUE(stillRunning(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
  // A field below the limit is still written.
  ASSERT_TRUE(faults::answerPrompt(terminal, 'a', "Kestrel"));
  game.take(faults::offsetOf(faults::Fields[0], 1),
            faults::editBytes(faults::Fields[0], "Kestrel"));
  ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(1)));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The usual default terminal is one row short: the notice says how to get the 25th.
TEST(SizeNoticeTest, SaysHowToGetA25thRow) {
  PtyTerminal terminal(editorOptions("", "C.UTF-8", 24, 80));
  ASSERT_TRUE(writeNationFiles(terminal.gameDirectory()));
  ASSERT_TRUE(terminal.start());
  ASSERT_TRUE(terminal.waitForText("This one is 80x24")) << terminal.screenDump();
  EXPECT_TRUE(terminal.waitForText("resize -s 25 80")) << terminal.screenDump();
  EXPECT_TRUE(terminal.waitForText("tmux set status off")) << terminal.screenDump();
  EXPECT_TRUE(terminal.waitForText("a larger window")) << terminal.screenDump();
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
}

}  // namespace
}  // namespace e2e
