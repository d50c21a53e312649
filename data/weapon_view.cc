#include "data/weapon_view.h"

#include <algorithm>

namespace data {

namespace {

// The fields of any weapon of the table lie within the table (weapon 1's span, from its name at
// 15 to its heatValue at 6751, is the widest).
constexpr std::int64_t LargestSpan = WeaponTableSize;

// The count of bytes a read gave; a read that failed gave none.
std::size_t countRead(const platform::FileResult<std::size_t>& read) {
  return read ? *read : 0;
}

// The name held by the bytes read at a name's offset: those before the first zero byte, of
// which only the first 15 count.
std::string nameIn(const std::uint8_t* bytes, std::size_t count) {
  const std::uint8_t* end = bytes + std::min<std::size_t>(count, NameFieldSize);
  return std::string(bytes, std::find(bytes, end, 0));
}

// The first byte of the fields at the cursor and the byte after the last.
std::pair<std::int64_t, std::int64_t> spanOf(const FieldCursor& cursor) {
  std::int64_t first = cursor.positions[0];
  std::int64_t end = first + NameFieldSize;
  for (std::int32_t position : cursor.positions) {
    first = std::min<std::int64_t>(first, position);
    end = std::max<std::int64_t>(end, std::int64_t{position} + 1);
  }
  return {first, end};
}

// One read per field, for a cursor whose fields lie too far apart to read in one go.
WeaponView loadFieldByField(const platform::NationFile* file, const FieldCursor& cursor) {
  WeaponView view;
  view.name = readName(file, cursor.positions[0]);
  for (int index = 0; index < ValueCount; ++index) {
    view.values[index] = readValue(file, cursor.positions[index + 1]);
  }
  return view;
}

// The view from the `count` bytes read at offset `first`. A field beyond them is beyond the end of
// the file: its name is what was read before the end, its value 0, as a read of that field alone
// would give.
WeaponView viewIn(const std::uint8_t* bytes, std::size_t count, std::int64_t first,
                  const FieldCursor& cursor) {
  auto readable = [&](std::int32_t position) {
    auto at = static_cast<std::size_t>(position - first);
    return at < count ? count - at : 0;
  };
  WeaponView view;
  view.name = nameIn(bytes + (cursor.positions[0] - first), readable(cursor.positions[0]));
  for (int index = 0; index < ValueCount; ++index) {
    std::int32_t position = cursor.positions[index + 1];
    view.values[index] = readable(position) > 0 ? bytes[position - first] : 0;
  }
  return view;
}

}  // namespace

// Only the first 15 bytes of a name count, so one read of 15 bytes gives the same name as
// reading byte by byte up to a zero byte: a slot without one holds exactly 15 characters.
std::string readName(const platform::NationFile* file, std::int32_t offset) {
  if (file == nullptr || offset < 0) return "";
  std::array<std::uint8_t, NameFieldSize> bytes{};
  return nameIn(bytes.data(), countRead(file->readAt(offset, bytes)));
}

std::int16_t readValue(const platform::NationFile* file, std::int32_t offset) {
  if (file == nullptr || offset < 0) return 0;
  std::array<std::uint8_t, 1> byte{};
  if (countRead(file->readAt(offset, byte)) != 1) return 0;
  return byte[0];
}

WeaponView loadWeaponView(const platform::NationFile* file, const FieldCursor& cursor) {
  if (file == nullptr) return WeaponView{};
  auto [first, end] = spanOf(cursor);
  if (first < 0 || end - first > LargestSpan) return loadFieldByField(file, cursor);
  std::array<std::uint8_t, LargestSpan> bytes{};
  std::size_t count = countRead(file->readAt(first, std::span(bytes.data(), end - first)));
  return viewIn(bytes.data(), count, first, cursor);
}

}  // namespace data
