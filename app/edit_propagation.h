#pragma once

#include <string>
#include <vector>

#include "app/editor_state.h"
#include "data/edit_writer.h"
#include "data/field_edit.h"
#include "platform/nation_file.h"

namespace app {

// Writes an edit into the five nation files with the editor's file operations, one open at a time:
// closes the editor's file, writes the edit into each nation file in turn, and reopens OBPZ as the
// editor's file (for reading only if need be, as at start-up). Existing files that did not take the
// edit are named, with the reason, in the write warning. Goes on to the full redraw, which reads
// the shown weapon back from OBPZ.
Step propagateEdit(EditorState& state, const data::FieldEdit& edit);

// The warning for the files that did not take an edit, e.g. "Not written: OBBR (Permission
// denied)"; files failing for the same reason share it. Empty when there are none; never longer
// than 79 characters, giving up the reasons when they do not fit.
std::string writeWarningText(const std::vector<data::WriteFailure>& failures);

}  // namespace app
