#include "app/command_loop.h"

#include <string_view>

#include "app/edit_commands.h"
#include "app/navigation.h"
#include "app/startup.h"
#include "app/weapon_list.h"
#include "app/weapon_screen.h"
#include "console/key_poll.h"
#include "data/weapon_field.h"

namespace app {

namespace {

// Key texts compare by character code with codes 128 to 255 counting as negative, so that
// such a key, like every key below "a", has no command.
int signedCode(const std::string& key) {
  return static_cast<signed char>(key[0]);
}

constexpr std::string_view OtherCommandKeys = "qnlsv";

bool hasCommand(const std::string& key) {
  int code = signedCode(key);
  if (code < 'a' || code > 'v') return false;
  return data::fieldIndexForKey(key[0]) >= 0 || OtherCommandKeys.find(key[0]) != std::string::npos;
}

}  // namespace

// Every command starts by taking away what row 24 shows: a write warning belongs to the edit
// before, and the row is where a prompt asks again.
Step dispatchCommand(EditorState& state, const std::string& key) {
  if (!hasCommand(key)) return Step::AwaitCommand;
  clearNoticeRow(state);
  if (int field = data::fieldIndexForKey(key[0]); field >= 0) return editField(state, field);
  switch (key[0]) {
    case 'q':
      return quitEditor(state);
    case 'n':
      return nextWeapon(state);
    case 'l':
      return lastWeapon(state);
    case 's':
      return selectWeaponByNumber(state);
    case 'v':
      return viewWeaponList(state);
    default:
      return Step::AwaitCommand;
  }
}

Step awaitCommand(EditorState& state) {
  return dispatchCommand(state, console::waitForKeyText(state.keyboard));
}

void runCommandLoop(EditorState& state, Step step) {
  while (step != Step::Quit) {
    switch (step) {
      case Step::ResetToFirstWeapon:
        step = resetToFirstWeapon(state);
        break;
      case Step::DrawWeaponScreen:
        step = drawWeaponScreen(state);
        break;
      case Step::ShowWeaponValues:
        step = showWeaponValues(state);
        break;
      case Step::AwaitCommand:
        step = awaitCommand(state);
        break;
      case Step::SelectWeaponByNumber:
        step = selectWeaponByNumber(state);
        break;
      case Step::Quit:
        break;
    }
  }
}

}  // namespace app
