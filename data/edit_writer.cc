#include "data/edit_writer.h"

#include <algorithm>
#include <cerrno>

#include "platform/held_signals.h"

namespace data {

namespace {

// The errno value a file error is told with.
int codeOf(const platform::FileError& error) {
  if (error.kind == platform::FileErrorKind::Missing) return ENOENT;
  if (error.kind == platform::FileErrorKind::NotRegular) return EISDIR;
  return error.code != 0 ? error.code : EIO;
}

// 0 when the file reaches to `end`, the end of the field, FileTooShort when it does not.
int roomFor(const platform::NationFile& file, std::int64_t end) {
  return file.sizeWhenOpened() >= end ? 0 : FileTooShort;
}

// Writes the bytes into one nation file, opened for this write alone and closed again. Gives the
// error that kept the file from taking them all, or 0. A file that is not there, or is not a
// regular file, gives 0 when it was missing at the start-up check too: the check has named it,
// and the user chose to go on.
int writeNationFile(platform::NationFileAccess& files, const std::string& name, std::int32_t offset,
                    std::span<const std::uint8_t> bytes, std::int64_t fieldEnd,
                    bool presentAtCheck) {
  platform::FileResult<platform::NationFile> file = files.open(name);
  if (!file) {
    int error = codeOf(file.error());
    return presentAtCheck || platform::regularFileExists(name) ? error : 0;
  }
  int error = roomFor(*file, fieldEnd);
  if (error == 0) {
    platform::FileStatus written = files.write(*file, offset, bytes);
    if (!written) error = codeOf(written.error());
  }
  // A close can report a write the system could not complete; a write error is told first.
  platform::FileStatus closed = files.close(*file);
  if (!closed && error == 0) error = codeOf(closed.error());
  return error;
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

}  // namespace data
