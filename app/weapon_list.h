#pragma once

#include "app/editor_state.h"

namespace app {

// Lists the names of weapons 1 to 245 from the top of a cleared screen, pausing after every
// 22nd entry and after the last. At a pause s leads into selecting a weapon by number with the
// list left on the screen; any other key goes on. After the last pause the weapon screen comes
// back with the weapon shown before.
Step viewWeaponList(EditorState& state);

}  // namespace app
