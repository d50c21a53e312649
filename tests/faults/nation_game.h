#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/launch.h"
#include "e2e/pty_terminal.h"

// What the fault, signal, bad-input and random-edit tests share: five nation files that differ
// from each other, a model of the bytes each should hold, the editor started with the fault
// interposer, and the typing of commands on its weapon screen.
namespace faults {

// A field of the weapon table as the player meets it: its key and label on the weapon screen,
// and where weapon n's entry lies in a nation file (base + n x stride).
struct Field {
  char key;
  std::string_view label;
  int base;
  int stride;
  bool isName;
};

// The twelve fields in the order of the weapon screen, rows 3 to 14.
inline constexpr std::array<Field, 12> Fields = {{
    {'a', "(a)  Weapon Name:", 0, 15, true},
    {'b', "(b)  Size:", 4500, 1, false},
    {'c', "(c)  Unknown AP:", 4750, 2, false},
    {'d', "(d)  AP Value:", 4751, 2, false},
    {'e', "(e)  HE Value:", 5250, 2, false},
    {'f', "(f)  Accuracy:", 5750, 1, false},
    {'g', "(g)  Range:", 6000, 1, false},
    {'h', "(h)  HVAP Value:", 6500, 1, false},
    {'i', "(i)  HEAT Value:", 6750, 1, false},
    {'j', "(j)  Unknown A:", 3750, 1, false},
    {'k', "(k)  Unknown B:", 4250, 1, false},
    {'m', "(m)  Unknown C:", 6250, 1, false},
}};
inline constexpr int LastWeapon = 245;
inline constexpr int NameSlotSize = 15;

// The field of a key; nullptr for a key that edits none.
const Field* fieldOfKey(char key);
// The file offset of a field of a weapon.
inline int offsetOf(const Field& field, int weapon) {
  return field.base + weapon * field.stride;
}
// The bytes an edit of the field writes for a typed answer: a name's first 15 bytes with a zero
// byte behind a shorter one; for a number (which must be one the editor accepts), its byte.
std::string editBytes(const Field& field, const std::string& typed);

// The five nation files, each unlike the others in every byte, every weapon with a name of its
// own, and the bytes each should hold as the test goes on.
class NationGame {
 public:
  NationGame();

  // Writes the files as the model holds them into a directory; false on failure.
  bool writeInto(const e2e::TempDirectory& directory) const;
  // Takes an edit into the model: the bytes at the offset of the named files (all five if none).
  void take(int offset, std::string_view bytes, const std::vector<std::string>& only = {});
  // Gives a file other bytes (a file cut short, say), as it is written and as it must stay.
  void set(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  // Takes a file out of the game: it is not written, and must not be there.
  void forget(const std::string& name) { files_.erase(name); }
  // The model's bytes of one file.
  const std::string& bytes(const std::string& name) const { return files_.at(name); }
  // The first byte in which a file of the directory is not as the model holds it, or a file the
  // game has forgotten that is there; empty when every file is as it should be.
  std::string differences(const e2e::TempDirectory& directory) const;

  // Rows 2 to 14 of the weapon screen for a weapon, as the model's OBPZ gives them; with
  // `unreadable` as a file that cannot be read gives them (no name, every value 0).
  std::vector<std::string> weaponRows(int weapon, bool unreadable = false) const;

 private:
  std::map<std::string, std::string> files_;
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
// for the screen of weapon 1 (as `unreadable` says).
::testing::AssertionResult startOnWeaponScreen(e2e::PtyTerminal& terminal, const NationGame& game,
                                               bool unreadable = false);
// Presses a command key and, once its line read shows its "?" (it throws away keys typed before),
// types the text and Enter.
::testing::AssertionResult answerPrompt(e2e::PtyTerminal& terminal, char key,
                                        std::string_view text);

}  // namespace faults
