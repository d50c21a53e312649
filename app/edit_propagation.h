#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/editor_state.h"
#include "data/field_edit.h"
#include "platform/nation_file.h"

namespace app {

// The nation files in the order every edit is written into them.
inline constexpr std::array<const char*, 5> EditWriteOrder = {"OBPZ", "OBBR", "OBMA", "OBUS",
                                                              "OBJA"};

// The file operations an edit is written with. The editor uses this class as it is, on the files
// of the working directory; tests derive from it to make an open, a write or a close fail.
class NationFileAccess {
 public:
  virtual ~NationFileAccess() = default;
  // Opens an existing regular file for reading and writing; nullopt with errno set otherwise.
  virtual std::optional<platform::NationFile> open(const std::string& name);
  // Writes all bytes at an offset; false with errno set if any of them was not written.
  virtual bool write(const platform::NationFile& file, std::int32_t offset,
                     std::span<const std::uint8_t> bytes);
  // Closes the file; false with errno set if the system reported an error.
  virtual bool close(platform::NationFile& file);
};

// Writes an edit into the five nation files, one open at a time: closes the editor's file, then
// opens, writes and closes each file in EditWriteOrder, and reopens OBPZ as the editor's file.
// Files that are absent are passed over in silence; existing ones that do not take the edit are
// named, with the reason, in the write warning. Goes on to the full redraw, which reads the
// shown weapon back from OBPZ.
Step propagateEdit(EditorState& state, const data::FieldEdit& edit);
// The same with the given file operations.
Step propagateEdit(EditorState& state, const data::FieldEdit& edit, NationFileAccess& files);

// A nation file that exists but did not take an edit, and the errno value that says why.
struct WriteFailure {
  std::string name;
  int error = 0;
};

// The warning for the files that did not take an edit, e.g. "Not written: OBBR (Permission
// denied)"; files failing for the same reason share it. Empty when there are none; never longer
// than 79 characters, giving up the reasons when they do not fit.
std::string writeWarningText(const std::vector<WriteFailure>& failures);

}  // namespace app
