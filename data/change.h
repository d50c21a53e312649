#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/field_edit.h"
#include "platform/nation_file.h"

// A change on its way into the nation files: new bytes at offsets of the weapon table.
namespace data {

inline constexpr int NationCount = static_cast<int>(platform::NationFileNames.size());

// New bytes at an offset.
struct ChangeSpan {
  std::int64_t offset = 0;
  std::vector<std::uint8_t> bytes;

  std::int64_t end() const { return offset + static_cast<std::int64_t>(bytes.size()); }
  bool operator==(const ChangeSpan&) const = default;
};

// The spans of one change, in the order they were made, with the bytes every file takes. An undo
// gives each file back what it held, which the files need not have shared: `perFile[n]`, when not
// empty, holds the bytes of every span for nation file n instead, one after the other.
struct Change {
  std::vector<ChangeSpan> spans;
  std::array<std::vector<std::uint8_t>, NationCount> perFile;
  // The size a file needs to take the change: a name's whole slot counts, however short the
  // name written into it.
  std::int64_t reach = 0;

  // The bytes the spans give file n, one after the other.
  std::vector<std::uint8_t> bytesFor(int nation) const;
  // The first byte any span touches and the byte after the last: the one stretch written.
  std::int64_t first() const;
  std::int64_t end() const;
  bool empty() const { return spans.empty(); }
  bool operator==(const Change&) const = default;
};

// The change of one edit of the editor.
Change changeOfEdit(const FieldEdit& edit);
// Adds an edit's bytes to a change.
void addEdit(Change& change, const FieldEdit& edit);

}  // namespace data
