#include "app/edit_propagation.h"

#include <algorithm>

#include "app/startup.h"
#include "app/weapon_screen.h"
#include "data/change.h"

namespace app {

namespace {

constexpr std::string_view WarningStart = "Not written: ";
constexpr std::size_t WarningLimit = 79;
constexpr platform::KeyEvent Escape = platform::characterKey(27);
constexpr platform::KeyEvent ControlC = platform::characterKey(3);
// How often the lock is tried again while another program holds it.
constexpr int RetryMilliseconds = 50;

std::string namesOnly(const std::vector<data::FileRefusal>& refusals) {
  std::string names;
  for (const data::FileRefusal& each : refusals) {
    names += (names.empty() ? "" : ", ") + std::string(platform::NationFileNames[each.nation]);
  }
  return names;
}

// The start, the files with their reasons and the end; what does not fit on the row is given up,
// the end first, then the reasons.
std::string fitted(std::string_view start, const std::vector<data::FileRefusal>& refusals,
                   std::string_view end = "") {
  std::string text = std::string(start) + data::refusalText(refusals);
  if (text.size() + end.size() <= WarningLimit) return text + std::string(end);
  if (text.size() <= WarningLimit) return text;
  return std::string(start) + namesOnly(refusals) + " (several errors)";
}

// Waits a while for keys (the terminal is read meanwhile), then takes the waiting ones: false
// once one of them is Esc or Ctrl+C.
bool pauseForLock(EditorState& state) {
  if (state.showScreen) state.showScreen();
  if (!state.keyboard.waitForKeyFor(RetryMilliseconds)) return true;
  while (state.keyboard.keyWaiting()) {
    platform::KeyEvent key = state.keyboard.takeKey();
    if (key == Escape || key == ControlC) return false;
  }
  return true;
}

void tellWaiting(EditorState& state, const char* name) {
  state.writeWarning =
      std::string("Waiting for ") + name + ": another program is changing the game (Esc: give up)";
  showNoticeNow(state);
}

// Whether the file shown is still the one the shown file's name leads to, as the edit's opens
// found it: the file OBPZ names, or with OBPZ missing (or no regular file) the first present
// file. Then it holds what the edit wrote and needs no reopening; a file replaced meanwhile (a
// checkout, a copy) is another file and is opened afresh.
bool showsFileOf(const EditorState& state, const data::LockedGame& game) {
  if (!state.file || game.files.empty()) return false;
  const data::HeldNationFile& first = game.files.front();
  if (first.file.identity() != state.file->identity()) return false;
  // OBPZ shown as itself, with no notice that another file is shown in its place.
  if (first.nation == 0) return state.fileNotice.empty();
  if (std::find(game.missing.begin(), game.missing.end(), 0) != game.missing.end()) return true;
  return !game.refused.empty() && game.refused.front().nation == 0 &&
         game.refused.front().kind == platform::FileErrorKind::NotRegular;
}

void closeAll(EditorState& state, data::LockedGame& game) {
  for (data::HeldNationFile& each : game.files) state.files.close(each.file);
  game.files.clear();
}

}  // namespace

// Row 24 after changes cut short (by a crash, a kill, a failed write) were finished: whether it
// rolled them back or completed them, or could not put every old byte back.
std::string completionNotice(const std::vector<data::Completion>& completions) {
  std::size_t back = 0, stands = 0;
  for (const data::Completion& each : completions) {
    if (each.kind == data::Completion::Kind::NotRolledBack) {
      return "A change cut short could not be rolled back: the files may disagree";
    }
    (each.kind == data::Completion::Kind::Stands ? stands : back) += 1;
  }
  if (completions.size() == 1) {
    return back == 1 ? "Rolled back a change cut short: the files agree as before it"
                     : "Completed a change cut short: every file holds it";
  }
  return "Of " + std::to_string(completions.size()) + " changes cut short, " +
         std::to_string(back) + " rolled back, " + std::to_string(stands) +
         " completed: the files agree";
}

std::string writeWarningText(const std::vector<data::FileRefusal>& refusals) {
  if (refusals.empty()) return "";
  return fitted(WarningStart, refusals);
}

std::string readOnlyNoticeText(const std::vector<data::FileRefusal>& refusals) {
  if (refusals.empty()) return "";
  return fitted("Read-only: ", refusals, ": edits cannot be written");
}

std::string outcomeText(const data::WriteOutcome& outcome) {
  if (!outcome.refused.empty()) return writeWarningText(outcome.refused);
  if (!outcome.notRestored.empty()) {
    return fitted("Files disagree, old bytes not put back: ", outcome.notRestored);
  }
  if (!outcome.failed.empty()) return writeWarningText(outcome.failed);
  return "";
}

data::LockedGame lockForEdit(EditorState& state) {
  data::LockWait wait;
  wait.waiting = [&state](const char* name) { tellWaiting(state, name); };
  wait.pause = [&state] { return pauseForLock(state); };
  return data::lockGame(state.files, wait);
}

Step propagateEdit(EditorState& state, const data::FieldEdit& edit) {
  // The shown file stays open, only read from; the writer opens every file for itself.
  data::LockedGame game = lockForEdit(state);
  state.writeWarning.clear();
  if (game.abandoned) {
    state.writeWarning = "Not written: given up while another program was changing the game";
  } else {
    // A change another program began and never finished (it was killed midway) is finished
    // first, so that the edit is never written over files that disagree, nor undone later by
    // the rollback of that change.
    std::vector<data::Completion> completed =
        data::completeUnfinished(game, state.journal, state.files);
    data::WriteRequest request{
        &state.files, &state.journal, "weapon-editor", {}, state.presentAtCheck};
    data::WriteOutcome outcome = data::writeChange(game, data::changeOfEdit(edit), request);
    bool shownStill = showsFileOf(state, game);
    closeAll(state, game);
    state.writeWarning = outcomeText(outcome);
    if (state.writeWarning.empty() && !completed.empty()) {
      state.writeWarning = completionNotice(completed);
    }
    state.readOnlyNotice = readOnlyNoticeText(game.refused);
    // The missing journal is told once, and again after an edit that it recorded.
    if (outcome.result == data::WriteOutcome::Result::Written && outcome.unprotected.empty()) {
      state.journalProblemTold = false;
    }
    if (state.writeWarning.empty() && !outcome.unprotected.empty() && !state.journalProblemTold) {
      state.journalProblemTold = true;
      state.writeWarning = "No change journal: edits are not protected against a crash";
    }
    if (shownStill) return Step::DrawWeaponScreen;
  }
  if (state.file) state.files.close(*state.file);
  openPrimaryFile(state);
  return Step::DrawWeaponScreen;
}

}  // namespace app
