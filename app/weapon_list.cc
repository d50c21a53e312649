/*
 * Writes the weapon names down the screen, letting it scroll, and waits at each page stop for a
 * key that either goes on or hands the list to the select step.
 */
#include "app/weapon_list.h"

#include <string_view>

#include "console/key_poll.h"
#include "data/weapon_field.h"
#include "data/weapon_view.h"

namespace app {

namespace {

constexpr int EntriesPerPage = 22;
constexpr std::string_view Separator = "   ";
constexpr std::string_view PausePrompt =
    "Press (s) to select a weapon or any other key to continue";
constexpr std::string_view BlankLine =
    "                                                           ";

// Entry 242 is the eleventh multiple of 22, so 245 makes a twelfth stop after only three more
// entries.
bool isPageStop(int entry) {
  return entry % EntriesPerPage == 0 || entry == data::LastWeaponNumber;
}

// Waits at a page stop; true when the user chose to select a weapon.
bool pauseChoosesSelect(EditorState& state) {
  state.screen.writeText(PausePrompt);
  state.screen.writeNewline();
  if (console::waitForKeyText(state.keyboard) != "s") return false;
  // Leaves the last entry on row 21, the prompt on row 22 and the cursor on row 24 at every stop:
  // later pages, which sit one row lower, scroll up by one here.
  state.screen.writeText(BlankLine);
  state.screen.writeNewline();
  return true;
}

}  // namespace

Step viewWeaponList(EditorState& state) {
  state.screen.clearScreen();
  std::int32_t namePosition = 0;
  for (std::int16_t entry = 1; entry <= data::LastWeaponNumber; ++entry) {
    // Advanced before the read, since weapon 1's name starts one field in and not at 0.
    namePosition += data::NameFieldSize;
    state.screen.writeNumber(entry);
    state.screen.writeText(Separator);
    state.screen.writeText(data::readName(state.openFile(), namePosition));
    state.screen.writeNewline();
    if (isPageStop(entry) && pauseChoosesSelect(state)) return Step::SelectWeaponByNumber;
  }
  return Step::DrawWeaponScreen;
}

}  // namespace app
