#pragma once

#include "app/editor_state.h"

namespace app {

// Clears the screen and puts the editor on weapon 1; goes on to the full redraw.
Step resetToFirstWeapon(EditorState& state);

// The full redraw: clears the screen, writes the labels, reads the shown weapon afresh from the
// open file and shows it.
Step drawWeaponScreen(EditorState& state);

// Rewrites rows 2 to 14, the weapon number, name and values; the labels stay as they are. Row 24
// shows the write warning of the edit just made (once), or else the file notice.
Step showWeaponValues(EditorState& state);

// Blanks row 24 as a cleared screen has it, taking away the warning or notice shown there.
void clearNoticeRow(EditorState& state);
// Writes row 24 (the write warning, else the standing notice) and shows the screen at once.
void showNoticeNow(EditorState& state);

}  // namespace app
