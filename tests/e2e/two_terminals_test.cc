// Standard input and output on two different terminals: the editor runs on the one it reads,
// and the other is left as it was, its modes and its screen, after q and after a signal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"

namespace e2e {
namespace {

// A second pseudo-terminal, which nobody reads but the test.
struct OtherTerminal {
  int master = -1;
  int slave = -1;
  std::string path;
  termios modes{};
  OtherTerminal() {
    char name[128] = {};
    EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
    tcgetattr(slave, &modes);
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~OtherTerminal() {
    close(master);
    close(slave);
  }
  bool modesUnchanged() const {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_iflag == modes.c_iflag && now.c_oflag == modes.c_oflag &&
           now.c_lflag == modes.c_lflag && now.c_cflag == modes.c_cflag &&
           std::memcmp(now.c_cc, modes.c_cc, sizeof now.c_cc) == 0;
  }
  std::string written() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t count; (count = read(master, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, count);
    return bytes;
  }
};

struct Ending {
  const char* name;
  bool byQuit;
};

class TwoTerminalsTest : public ::testing::TestWithParam<Ending> {};

TEST_P(TwoTerminalsTest, TheEditorRunsOnItsInputAndLeavesTheOtherAlone) {
  OtherTerminal other;
  SessionOptions options = editorOptions();
  options.program = "/bin/sh";
  options.arguments = {"-c", R"(exec "$0" > "$1")", EDITOR_PATH, other.path};
  PtyTerminal terminal(options);
  ASSERT_TRUE(startAtTitle(terminal));
  ASSERT_TRUE(terminal.send(" "));
  ASSERT_TRUE(terminal.waitForText("Weapon Number")) << terminal.screenDump();
  if (GetParam().byQuit) {
    ASSERT_TRUE(terminal.send("q"));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  } else {
    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGTERM));
  }
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_TRUE(other.modesUnchanged());
  EXPECT_EQ(other.written(), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, TwoTerminalsTest,
                         ::testing::Values(Ending{"Quit", true}, Ending{"Term", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
