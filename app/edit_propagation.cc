#include "app/edit_propagation.h"

#include <locale.h>
#include <string.h>

#include <algorithm>

#include "app/startup.h"
#include "data/edit_writer.h"

namespace app {

namespace {

constexpr std::string_view WarningStart = "Not written: ";
constexpr std::size_t WarningLimit = 79;

// The reason in English whatever locale the terminal set up: the screen shows code page 437, and
// a translated message could hold letters it would show wrongly.
std::string reasonText(int error) {
  if (error == data::FileTooShort) return "too short";
#ifdef _WIN32
  // The Windows C library's messages are in English whatever the user's language.
  return strerror(error);
#else
  static const locale_t untranslated = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (untranslated == locale_t{}) return strerror(error);
  return strerror_l(error, untranslated);
#endif
}

// The files that failed for one reason, in the order of the writes.
struct ReasonGroup {
  int error;
  std::string names;
};

void appendListed(std::string& list, std::string_view item) {
  if (!list.empty()) list += ", ";
  list += item;
}

// One group per reason, in the order the reasons first occur.
std::vector<ReasonGroup> groupedByReason(const std::vector<data::WriteFailure>& failures) {
  std::vector<ReasonGroup> groups;
  for (const data::WriteFailure& failure : failures) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const ReasonGroup& each) { return each.error == failure.error; });
    if (group == groups.end()) group = groups.insert(groups.end(), {failure.error, ""});
    appendListed(group->names, failure.name);
  }
  return groups;
}

// "OBPZ, OBMA (Permission denied), OBBR (Input/output error)".
std::string namesWithReasons(const std::vector<data::WriteFailure>& failures) {
  std::string text;
  for (const ReasonGroup& group : groupedByReason(failures)) {
    appendListed(text, group.names + " (" + reasonText(group.error) + ")");
  }
  return text;
}

std::string namesOnly(const std::vector<data::WriteFailure>& failures) {
  std::string names;
  for (const data::WriteFailure& failure : failures) appendListed(names, failure.name);
  return names;
}

}  // namespace

std::string writeWarningText(const std::vector<data::WriteFailure>& failures) {
  if (failures.empty()) return "";
  std::string text = std::string(WarningStart) + namesWithReasons(failures);
  if (text.size() <= WarningLimit) return text;
  return std::string(WarningStart) + namesOnly(failures) + " (several errors)";
}

Step propagateEdit(EditorState& state, const data::FieldEdit& edit) {
  if (state.file) state.files.close(*state.file);
  state.file.reset();
  std::vector<data::WriteFailure> failures =
      data::writeEdit(edit, state.files, state.presentAtCheck);
  openPrimaryFile(state);
  state.writeWarning = writeWarningText(failures);
  return Step::DrawWeaponScreen;
}

}  // namespace app
