#pragma once

#include "app/editor_state.h"

namespace app {

// The next weapon, rewriting only the values; past weapon 245 back to weapon 1 with a full
// redraw.
Step nextWeapon(EditorState& state);

// The previous weapon, rewriting only the values; below weapon 1 back to weapon 1 with a full
// redraw (it never wraps round to 245).
Step lastWeapon(EditorState& state);

// Asks for a weapon number below the weapon screen, clamps it to 1..245 and shows that weapon
// with a full redraw. Refused lines are asked for again; Esc redraws the weapon screen on the
// weapon shown before.
Step selectWeaponByNumber(EditorState& state);

}  // namespace app
