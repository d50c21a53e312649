#include "data/weapon_view.h"

#include <algorithm>

namespace data {

// Only the first 15 bytes of a name count, so one read of 15 bytes gives the same name as
// reading byte by byte up to a zero byte: a slot without one holds exactly 15 characters.
std::string readName(const platform::NationFile* file, std::int32_t offset) {
  if (file == nullptr || offset < 0) return "";
  std::array<std::uint8_t, NameFieldSize> bytes{};
  std::size_t count = file->readAt(offset, bytes);
  auto end = std::find(bytes.begin(), bytes.begin() + count, 0);
  return std::string(bytes.begin(), end);
}

std::int16_t readValue(const platform::NationFile* file, std::int32_t offset) {
  if (file == nullptr || offset < 0) return 0;
  std::array<std::uint8_t, 1> byte{};
  if (file->readAt(offset, byte) != 1) return 0;
  return byte[0];
}

WeaponView loadWeaponView(const platform::NationFile* file, const FieldCursor& cursor) {
  WeaponView view;
  view.name = readName(file, cursor.positions[0]);
  for (int index = 0; index < ValueCount; ++index) {
    view.values[index] = readValue(file, cursor.positions[index + 1]);
  }
  return view;
}

}  // namespace data
