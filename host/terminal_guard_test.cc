#include "host/terminal_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace host::terminal_guard {
namespace {

// A pipe standing in for the terminal: the restore writes to its write end.
struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(ends), 0); }
  ~Pipe() {
    close(ends[0]);
    close(ends[1]);
  }
  std::string drain() {
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    std::string bytes;
    char buffer[4096];
    for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, count);
    return bytes;
  }
};

Modes modesOn(int fd) {
  Modes modes;
  modes.fd = fd;
  modes.leaveSequence = "\x1b[?1l\x1b>\x1b[m\x1b[?1049l";
  modes.enterSequence = "\x1b[?1049h";
  return modes;
}

// Arming takes the terminal with the enter sequence; the restore gives it back once.
TEST(TerminalGuardTest, RestoresOnceWithTheLeaveSequence) {
  Pipe terminal;
  Modes modes = modesOn(terminal.ends[1]);
  arm(modes);
  EXPECT_TRUE(holdsTerminal());
  EXPECT_EQ(terminal.drain(), modes.enterSequence);
  restoreNow();
  restoreNow();
  EXPECT_FALSE(holdsTerminal());
  EXPECT_EQ(terminal.drain(), modes.leaveSequence);
}

// A terminal that takes nothing more (its reader stalled): the restore gives up after a short
// while instead of blocking, and leaves the descriptor blocking as it found it, since the shell
// shares its flags.
TEST(TerminalGuardTest, GivesUpOnAStalledTerminalSoon) {
  Pipe terminal;
  int fd = terminal.ends[1];
  arm(modesOn(fd));
  fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string filler(4096, 'x');
  while (write(fd, filler.data(), filler.size()) > 0) {
  }
  fcntl(fd, F_SETFL, 0);
  auto start = std::chrono::steady_clock::now();
  restoreNow();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
}

TEST(TerminalGuardTest, WriteAllTellsWhenTheTerminalIsGone) {
  Pipe terminal;
  close(terminal.ends[0]);
  terminal.ends[0] = -1;
  signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(writeAll(terminal.ends[1], "abc", 3));
  signal(SIGPIPE, SIG_DFL);
  Pipe open;
  EXPECT_TRUE(writeAll(open.ends[1], "abc", 3));
  EXPECT_EQ(open.drain(), "abc");
}

}  // namespace
}  // namespace host::terminal_guard
