/*
 * Moves the editor to the next, previous or typed weapon, keeping weaponNumber and fieldCursor on
 * the same one. A step inside the range also reloads weaponView, so that rewriting the values is
 * enough; a selection leaves the view alone and asks for the full redraw.
 */
#include "app/navigation.h"

#include "app/weapon_screen.h"
#include "console/line_input.h"
#include "data/weapon_field.h"

namespace app {

namespace {

constexpr std::int16_t PromptRow = 22;

void loadShownWeapon(EditorState& state) {
  state.weaponView = data::loadWeaponView(state.openFile(), state.fieldCursor);
}

}  // namespace

Step nextWeapon(EditorState& state) {
  ++state.weaponNumber;
  // Tested before the cursor moves, so the cursor never steps beyond weapon 245.
  if (state.weaponNumber > data::LastWeaponNumber) return resetToFirstWeapon(state);
  state.fieldCursor.stepForward();
  loadShownWeapon(state);
  return Step::ShowWeaponValues;
}

Step lastWeapon(EditorState& state) {
  --state.weaponNumber;
  if (state.weaponNumber < 1) return resetToFirstWeapon(state);
  state.fieldCursor.stepBack();
  loadShownWeapon(state);
  return Step::ShowWeaponValues;
}

Step selectWeaponByNumber(EditorState& state) {
  state.screen.placeCursor(PromptRow, 0);
  state.screen.writeText("Enter Weapon Number");
  state.screen.writeNewline();
  std::optional<std::int32_t> typed = console::LineInput(state.screen, state.keyboard).readInt32();
  // Esc leaves the weapon shown before, from the weapon screen and from the list alike.
  if (!typed) return Step::DrawWeaponScreen;
  std::int32_t number = *typed;
  // Clamped while still 32 bits wide: 65541 becomes 245, where narrowing to 16 bits first would
  // give 5.
  if (number < 1) number = 1;
  if (number > data::LastWeaponNumber) number = data::LastWeaponNumber;
  state.fieldCursor.setForWeapon(number);
  state.weaponNumber = static_cast<std::int16_t>(number);
  return Step::DrawWeaponScreen;
}

}  // namespace app
