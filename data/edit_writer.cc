#include "data/edit_writer.h"

#include <locale.h>
#include <string.h>

#include <algorithm>
#include <cerrno>

#include "platform/held_signals.h"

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
  if (error == FileTooShort) return "too short";
  static const locale_t untranslated = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (untranslated == locale_t{}) return strerror(error);
  return strerror_l(error, untranslated);
}

// 0 when the file reaches to `end`, the end of the field, FileTooShort when it does not, or the
// error of a size that cannot be known.
int roomFor(const platform::NationFile& file, std::int64_t end) {
  errno = 0;
  std::optional<std::int64_t> size = file.size();
  if (!size) return lastError();
  return *size >= end ? 0 : FileTooShort;
}

// Writes the bytes into one nation file, opened for this write alone and closed again. Gives the
// error that kept the file from taking them all, or 0. A file that is not there, or is not a
// regular file, gives 0 when it was missing at the start-up check too: the check has named it,
// and the user chose to go on.
int writeNationFile(platform::NationFileAccess& files, const std::string& name, std::int32_t offset,
                    std::span<const std::uint8_t> bytes, std::int64_t fieldEnd,
                    bool presentAtCheck) {
  errno = 0;
  std::optional<platform::NationFile> file = files.open(name);
  if (!file) {
    int error = lastError();
    return presentAtCheck || platform::regularFileExists(name) ? error : 0;
  }
  int error = roomFor(*file, fieldEnd);
  errno = 0;
  if (error == 0 && !files.write(*file, offset, bytes)) error = lastError();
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

PresentFiles presentNationFiles() {
  PresentFiles present;
  for (const char* name : EditWriteOrder) {
    if (platform::regularFileExists(name)) present.insert(name);
  }
  return present;
}

std::vector<WriteFailure> writeEdit(const FieldEdit& edit, platform::NationFileAccess& files,
                                    const PresentFiles& presentAtCheck) {
  EditBytes bytes = editBytes(edit);
  std::vector<WriteFailure> failures;
  // A file holds the field when it reaches to the end of the whole name slot, however short the
  // name written into it.
  std::int64_t fieldEnd =
      std::int64_t{edit.offset} + (edit.kind == FieldKind::Name ? NameFieldSize : 1);
  platform::HeldSignals held;
  for (const char* name : EditWriteOrder) {
    int error = writeNationFile(files, name, edit.offset, bytes.span(), fieldEnd,
                                presentAtCheck.contains(name));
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
