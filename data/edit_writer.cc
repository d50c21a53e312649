#include "data/edit_writer.h"

#include <locale.h>
#include <string.h>

#include <algorithm>
#include <cerrno>

namespace data {

namespace {

constexpr std::string_view WarningStart = "Not written: ";
constexpr std::size_t WarningLimit = 79;

// The error of the operation that has just failed; an operation that failed without saying why
// still counts as a failure.
int lastError() {
  return errno != 0 ? errno : EIO;
}

// The reason in English whatever locale the terminal set up: the screen shows code page 437, and
// a translated message could hold letters it would show wrongly.
std::string reasonText(int error) {
  static const locale_t untranslated = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (untranslated == locale_t{}) return strerror(error);
  return strerror_l(error, untranslated);
}

// Writes the bytes into one nation file, opened for this write alone and closed again. Gives the
// error that kept an existing file from taking them all, or 0. A file that is not there, or is
// not a regular file, gives 0: the start-up check has named it, and the user chose to go on.
int writeNationFile(platform::NationFileAccess& files, const std::string& name, std::int32_t offset,
                    std::span<const std::uint8_t> bytes) {
  errno = 0;
  std::optional<platform::NationFile> file = files.open(name);
  if (!file) {
    int error = lastError();
    return platform::regularFileExists(name) ? error : 0;
  }
  errno = 0;
  int error = files.write(*file, offset, bytes) ? 0 : lastError();
  errno = 0;
  // A close can report a write the system could not complete; a write error is told first.
  if (!files.close(*file) && error == 0) error = lastError();
  return error;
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
std::vector<ReasonGroup> groupedByReason(const std::vector<WriteFailure>& failures) {
  std::vector<ReasonGroup> groups;
  for (const WriteFailure& failure : failures) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const ReasonGroup& each) { return each.error == failure.error; });
    if (group == groups.end()) group = groups.insert(groups.end(), {failure.error, ""});
    appendListed(group->names, failure.name);
  }
  return groups;
}

// "OBPZ, OBMA (Permission denied), OBBR (Input/output error)".
std::string namesWithReasons(const std::vector<WriteFailure>& failures) {
  std::string text;
  for (const ReasonGroup& group : groupedByReason(failures)) {
    appendListed(text, group.names + " (" + reasonText(group.error) + ")");
  }
  return text;
}

std::string namesOnly(const std::vector<WriteFailure>& failures) {
  std::string names;
  for (const WriteFailure& failure : failures) appendListed(names, failure.name);
  return names;
}

}  // namespace

std::vector<WriteFailure> writeEdit(const FieldEdit& edit, platform::NationFileAccess& files) {
  EditBytes bytes = editBytes(edit);
  std::vector<WriteFailure> failures;
  for (const char* name : EditWriteOrder) {
    int error = writeNationFile(files, name, edit.offset, bytes.span());
    if (error != 0) failures.push_back({name, error});
  }
  return failures;
}

std::string writeWarningText(const std::vector<WriteFailure>& failures) {
  if (failures.empty()) return "";
  std::string text = std::string(WarningStart) + namesWithReasons(failures);
  if (text.size() <= WarningLimit) return text;
  return std::string(WarningStart) + namesOnly(failures) + " (several errors)";
}

}  // namespace data
