// Leaving on terminals without an alternate screen (the Linux console, vt220) and on one whose
// alternate screen may be switched off (GNU screen): the shell's next line starts on a clean
// screen, never over what the editor drew.

#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"

namespace e2e {
namespace {

class LeaveTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LeaveTest, TheShellsNextLineStartsOnACleanScreen) {
  SessionOptions options = editorOptions(GetParam());
  options.program = "/bin/sh";
  options.arguments = {"-c", R"("$0"; echo "prompt $?")", EDITOR_PATH};
  PtyTerminal terminal(options);
  ASSERT_TRUE(startAndQuit(terminal));
  ASSERT_TRUE(terminal.waitForText("prompt 0")) << terminal.screenDump();
  for (int row = 0; row < terminal.rows(); ++row) {
    std::string text = terminal.rowText(row);
    EXPECT_TRUE(text.empty() || text == "prompt 0") << "row " << row << "\n"
                                                    << terminal.screenDump();
  }
  EXPECT_TRUE(terminalRestored(terminal));
}

INSTANTIATE_TEST_SUITE_P(Terminals, LeaveTest, ::testing::Values("linux", "vt220", "screen"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace e2e
