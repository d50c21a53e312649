#pragma once

#include "app/editor_state.h"

namespace app {

// The edit command of a field, by its index in data::WeaponFields: writes the field's prompt on
// row 22, reads the new name as text or the new value as a 16-bit number (asking again until a
// number is typed), turns it into the field's content and writes that into the five nation files
// at the field's offset for the shown weapon. Goes on to the full redraw; Esc at the prompt goes
// there without writing anything.
Step editField(EditorState& state, int fieldIndex);

}  // namespace app
