#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/field_edit.h"
#include "platform/nation_file.h"

// Writing one edit into the five nation files, the same bytes at the same offset in each.
namespace data {

// The nation files in the order every edit is written into them.
inline constexpr std::array<const char*, 5> EditWriteOrder = {"OBPZ", "OBBR", "OBMA", "OBUS",
                                                              "OBJA"};

// A nation file that exists but did not take an edit, and the errno value that says why.
struct WriteFailure {
  std::string name;
  int error = 0;
};

// Opens, writes and closes each nation file in EditWriteOrder, one open at a time. Files that
// are absent (or not regular files) are passed over in silence; existing ones that do not take
// the whole edit are given back with the reason.
std::vector<WriteFailure> writeEdit(const FieldEdit& edit, platform::NationFileAccess& files);

// The warning for the files that did not take an edit, e.g. "Not written: OBBR (Permission
// denied)"; files failing for the same reason share it. Empty when there are none; never longer
// than 79 characters, giving up the reasons when they do not fit.
std::string writeWarningText(const std::vector<WriteFailure>& failures);

}  // namespace data
