#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"

// What the editor's end-to-end tests share: starting the built editor and checking that the
// terminal is given back as it was.
namespace e2e {

// The built editor on a terminal of the given type, locale and size.
SessionOptions editorOptions(const std::string& term = "xterm-256color",
                             const std::string& locale = "C.UTF-8", int rows = 25,
                             int columns = 80);

// Fills the game directory, starts the editor and waits for the complete title screen.
::testing::AssertionResult startAtTitle(PtyTerminal& terminal);

// Waits until the output has settled and checks that the editor still runs.
::testing::AssertionResult stillRunning(PtyTerminal& terminal);

// Whether the terminal is as it was before the start: the same modes, the main screen, the
// cursor shown, the default pen, and every mode the program switched on switched off again.
::testing::AssertionResult terminalRestored(const PtyTerminal& terminal);

}  // namespace e2e
