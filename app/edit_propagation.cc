#include "app/edit_propagation.h"

#include "app/startup.h"
#include "data/edit_writer.h"

namespace app {

namespace {

platform::NationFileAccess plainFileAccess;

}  // namespace

Step propagateEdit(EditorState& state, const data::FieldEdit& edit) {
  return propagateEdit(state, edit, plainFileAccess);
}

Step propagateEdit(EditorState& state, const data::FieldEdit& edit,
                   platform::NationFileAccess& files) {
  if (state.file) files.close(*state.file);
  state.file.reset();
  std::vector<data::WriteFailure> failures = data::writeEdit(edit, files, state.presentAtCheck);
  openPrimaryFile(state, files);
  state.writeWarning = data::writeWarningText(failures);
  return Step::DrawWeaponScreen;
}

}  // namespace app
