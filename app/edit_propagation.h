#pragma once

#include <string>
#include <vector>

#include "app/editor_state.h"
#include "data/change_writer.h"
#include "data/field_edit.h"
#include "data/locked_game.h"
#include "data/recovery.h"

namespace app {

// Writes an edit into the nation files through the one writer, all or none: locks every present
// file (saying on row 24 while another program holds one, where Esc or Ctrl+C gives the edit
// up) and writes the edit. The shown file stays open when it is the file its name leads to
// still, and is opened afresh when it is not (replaced meanwhile, or OBPZ back). Row 24 then names
// every file that kept the edit from being written, with the reason; the standing notice says
// which files cannot take an edit for as long as that lasts. Goes on to the full redraw, which
// reads the shown weapon again.
Step propagateEdit(EditorState& state, const data::FieldEdit& edit);

// Row 24 after changes a crash had cut short were finished: whether they were rolled back or
// completed, or could not all be put back.
std::string completionNotice(const std::vector<data::Completion>& completions);

// The warning for the files that kept an edit out, e.g. "Not written: OBBR (Permission denied)";
// files refused for the same reason share it. Empty when there are none; never longer than 79
// characters, giving up the reasons when they do not fit.
std::string writeWarningText(const std::vector<data::FileRefusal>& refusals);

// The standing notice for files that cannot take an edit: "Read-only: OBJA, OBUS (Permission
// denied): edits cannot be written"; empty when every present file can.
std::string readOnlyNoticeText(const std::vector<data::FileRefusal>& refusals);

// The row 24 text for how a write went; empty when it went through unharmed.
std::string outcomeText(const data::WriteOutcome& outcome);

// Locks the game as an edit does, with the wait told on row 24 and left with Esc or Ctrl+C.
data::LockedGame lockForEdit(EditorState& state);

}  // namespace app
