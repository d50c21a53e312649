#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/launch.h"
#include "e2e/pty_terminal.h"
#include "support/layout.h"
#include "support/nation_game.h"

// What the fault, signal, bad-input and random-edit tests share: five nation files that differ
// from each other, a model of the bytes each should hold, the editor started with the fault
// interposer, and the typing of commands on its weapon screen.
namespace faults {

using Field = testing_support::LayoutField;
using testing_support::LastWeapon;
using testing_support::offsetOf;
inline constexpr const auto& Fields = testing_support::LayoutFields;

// The field of a key; nullptr for a key that edits none.
inline const Field* fieldOfKey(char key) {
  return testing_support::layoutFieldOfKey(key);
}
// The bytes an edit of the field writes for a typed answer: a name's first 15 bytes with a zero
// byte behind a shorter one; for a number (which must be one the editor accepts), its byte.
std::string editBytes(const Field& field, const std::string& typed);

// The game of the tests in a directory of an end-to-end run, as the terminal shows it.
class NationGame : public testing_support::NationGame {
 public:
  // Writes the files as the model holds them into a directory; false on failure.
  bool writeInto(const e2e::TempDirectory& directory) const {
    return testing_support::NationGame::writeInto(directory.path());
  }
  // Takes an edit into the model: the bytes at the offset of the named files (all five if none).
  void take(int offset, std::string_view bytes, const std::vector<std::string>& only = {}) {
    expect(offset, testing_support::Bytes(bytes.begin(), bytes.end()), only);
  }
  // The first bytes in which the files of the directory are not as the model holds them, or a
  // file the game has forgotten that is there; empty when every file is as it should be.
  std::string differences(const e2e::TempDirectory& directory) const {
    return testing_support::NationGame::differences(directory.path());
  }
  // Rows 2 to 14 of the weapon screen for a weapon, as the model's OBPZ gives them; with
  // `unreadable` as a file that cannot be read gives them (no name, every value 0).
  std::vector<std::string> weaponRows(int weapon, bool unreadable = false) const;
};

// The editor with the fault interposer preloaded under these rules (see fault_interposer.cc),
// writing its log of faults to `log` if one is given.
e2e::SessionOptions faultOptions(const std::string& rules, const std::filesystem::path& log = {});

// The weapon screen waiting for a command with these rows 2 to 14, rows 22 and 23 blank and this
// warning on row 24 ("" for none); on failure gives the difference and the screen.
::testing::AssertionResult waitForWeapon(e2e::PtyTerminal& terminal,
                                         const std::vector<std::string>& rows,
                                         std::string_view warning = "");
// Writes the game into the session's directory, starts the editor, passes the title and waits
// for the screen of weapon 1 (as `unreadable` says) with `notice` on row 24.
::testing::AssertionResult startOnWeaponScreen(e2e::PtyTerminal& terminal, const NationGame& game,
                                               bool unreadable = false,
                                               std::string_view notice = "");
// Presses a command key and, once its line read shows its "?" (it throws away keys typed before),
// types the text and Enter.
::testing::AssertionResult answerPrompt(e2e::PtyTerminal& terminal, char key,
                                        std::string_view text);
// From weapon 1, shows weapon 2, sends each string, waiting `settle` after it for the decoder to
// give up what it holds, and checks weapon 2 is still shown; then checks that l shows weapon 1.
// On failure names the string as `shown` gives it, with the screen.
::testing::AssertionResult sendsRunNoCommand(
    e2e::PtyTerminal& terminal, const NationGame& game, const std::vector<std::string>& strings,
    e2e::Milliseconds settle, const std::function<std::string(const std::string&)>& shown);
// Types q and checks the editor ends with status 0 and the terminal restored.
::testing::AssertionResult quitRestored(e2e::PtyTerminal& terminal);

}  // namespace faults
