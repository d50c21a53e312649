#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"

// What the editor's end-to-end tests share: starting the built editor and checking that the
// terminal is given back as it was.
namespace e2e {

// The built editor on a terminal of the given type (empty: the run's, see SessionOptions),
// locale and size.
SessionOptions editorOptions(const std::string& term = "", const std::string& locale = "C.UTF-8",
                             int rows = 25, int columns = 80);

// Fills the game directory, starts the editor and waits for the complete title screen.
::testing::AssertionResult startAtTitle(PtyTerminal& terminal);
// Starts at the title, goes on to the weapon screen and quits there with q: status 0.
::testing::AssertionResult startAndQuit(PtyTerminal& terminal);

// Waits until the output has settled and checks that the editor still runs.
::testing::AssertionResult stillRunning(PtyTerminal& terminal);

// Whether the terminal is as it was before the start: the same modes, the main screen, the
// cursor shown, the default pen, and every mode the program switched on switched off again.
::testing::AssertionResult terminalRestored(const PtyTerminal& terminal);

// Where the cursor rests while the weapon screen waits for a command.
inline constexpr ScreenPosition WeaponScreenCursor{15, 0};

// A number as the editor shows it: right-justified in six columns.
std::string numberField(int value);
// The 25 rows of the weapon screen of a weapon with this number, name and values.
std::vector<std::string> weaponScreen(int weapon, const std::string& name,
                                      const WeaponValues& values);
// The 25 rows of the weapon screen of this weapon of the numbered nation file.
std::vector<std::string> numberedWeaponScreen(int weapon);

// The first row of the screen that is not the expected text (rows beyond the list are expected
// blank), or a cursor elsewhere; empty when the screen is as expected.
std::string screenDifference(const PtyTerminal& terminal, const std::vector<std::string>& rows,
                             ScreenPosition cursor);
// Waits until the screen shows exactly these rows with the cursor there; on failure gives the
// difference and the screen.
::testing::AssertionResult waitForScreen(PtyTerminal& terminal,
                                         const std::vector<std::string>& rows,
                                         ScreenPosition cursor);

// Puts the numbered nation files into the game directory, starts the editor, passes the title
// and waits for the complete screen of weapon 1.
::testing::AssertionResult startOnNumberedWeapons(PtyTerminal& terminal);

}  // namespace e2e
