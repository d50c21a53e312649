/*
 * Collects the bytes of field edits into one change, kept as spans in the order made, and works
 * out which stretch of a file they cover.
 */
#include "data/change.h"

#include <algorithm>

namespace data {

std::vector<std::uint8_t> Change::bytesFor(int nation) const {
  if (!perFile[nation].empty()) return perFile[nation];
  std::vector<std::uint8_t> bytes;
  for (const ChangeSpan& span : spans)
    bytes.insert(bytes.end(), span.bytes.begin(), span.bytes.end());
  return bytes;
}

std::int64_t Change::first() const {
  // Spans need not be sorted by offset, so the front one only seeds the search.
  std::int64_t first = spans.empty() ? 0 : spans.front().offset;
  for (const ChangeSpan& span : spans) first = std::min(first, span.offset);
  return first;
}

std::int64_t Change::end() const {
  std::int64_t end = 0;
  for (const ChangeSpan& span : spans) end = std::max(end, span.end());
  return end;
}

void addEdit(Change& change, const FieldEdit& edit) {
  EditBytes bytes = editBytes(edit);
  std::span<const std::uint8_t> written = bytes.span();
  change.spans.push_back({edit.offset, {written.begin(), written.end()}});
  // A name of 3 bytes at offset 100 gives an end of 103 but a reach of 100 + NameFieldSize.
  std::int64_t slot = edit.kind == FieldKind::Name ? NameFieldSize : 1;
  change.reach = std::max(change.reach, std::int64_t{edit.offset} + slot);
}

Change changeOfEdit(const FieldEdit& edit) {
  Change change;
  addEdit(change, edit);
  return change;
}

}  // namespace data
