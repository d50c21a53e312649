#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/field_cursor.h"
#include "platform/nation_file.h"

namespace data {

// The shown weapon as last read from the open file.
struct WeaponView {
  std::string name;                               // 0 to 15 bytes, none of them zero
  std::array<std::int16_t, ValueCount> values{};  // projectileSize to unknownC, each 0 to 255

  bool operator==(const WeaponView&) const = default;
};

// Reads a name at an offset: the bytes before the first zero byte, the end of the file or a read
// error, of which only the first 15 count. No file gives the empty name.
std::string readName(const platform::NationFile* file, std::int32_t offset);
// Reads a one-byte value at an offset, 0 to 255; 0 when no byte can be read or no file is open.
std::int16_t readValue(const platform::NationFile* file, std::int32_t offset);

// Reads the twelve fields at the cursor with one positioned read of the span they cover; fields
// beyond the end of the file read as the empty name and 0. No file gives the empty view.
WeaponView loadWeaponView(const platform::NationFile* file, const FieldCursor& cursor);

}  // namespace data
