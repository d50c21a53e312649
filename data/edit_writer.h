#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

#include "data/field_edit.h"
#include "platform/nation_file.h"

// Writing one edit into the five nation files, the same bytes at the same offset in each.
namespace data {

// The nation files in the order every edit is written into them.
inline constexpr std::array<const char*, 5> EditWriteOrder = {"OBPZ", "OBBR", "OBMA", "OBUS",
                                                              "OBJA"};

// The reason a file too short to hold the edited field is named with ("too short"): it is left as
// it is, as the write would make it longer.
inline constexpr int FileTooShort = -1;

// A nation file that did not take an edit, and why: an errno value, or FileTooShort.
struct WriteFailure {
  std::string name;
  int error = 0;

  bool operator==(const WriteFailure&) const = default;
};

// The names of the nation files that are present (regular files) in the working directory.
using PresentFiles = std::set<std::string>;

// Which of the nation files are present now; taken as the start-up check looks at them.
PresentFiles presentNationFiles();

// Opens, writes and closes each nation file in EditWriteOrder, one open at a time, with the
// signals that end the editor (platform::HeldSignals) held until the last file is closed, so that
// one of them ends the editor only once the edit is in every file. A file that is absent now and
// was absent at the start-up check (not in `presentAtCheck`) is passed over in silence; every other
// file that does not take the whole edit is given back with the reason, a file too short to hold
// the field (which is not written at all) included.
std::vector<WriteFailure> writeEdit(const FieldEdit& edit, platform::NationFileAccess& files,
                                    const PresentFiles& presentAtCheck = {});

}  // namespace data
