#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/weapon_field.h"

namespace data {

// One edit on its way to the nation files: the offset of the edited field of the shown weapon,
// the same in all five files, and its new content, a name or a one-byte value.
struct FieldEdit {
  std::int32_t offset = 0;
  FieldKind kind = FieldKind::Byte;
  std::string name;        // kind Name: 0 to 15 bytes, none of them zero
  std::uint8_t value = 0;  // kind Byte

  // The edit that gives the name slot at `offset` a typed text, cut as nameOfText does.
  static FieldEdit ofName(std::int32_t offset, std::string_view typed);
  // The edit that gives the value at `offset` a typed number, brought into a byte by byteOfNumber.
  static FieldEdit ofNumber(std::int32_t offset, std::int16_t number);

  bool operator==(const FieldEdit&) const = default;
};

// The byte a typed number is stored as: a number above 255 becomes 255, and then the low eight
// bits of its 16-bit form count. The test is signed, so a negative number is not raised to 0:
// -1 gives 255, -100 gives 156, -256 gives 0.
std::uint8_t byteOfNumber(std::int16_t number);

// The name a typed text is stored as: the text up to its first zero byte, of which the first 15
// bytes are kept. Nothing is trimmed or changed.
std::string nameOfText(std::string_view typed);

// The bytes an edit writes, from its offset on, into each nation file.
struct EditBytes {
  std::array<std::uint8_t, NameFieldSize> bytes{};
  std::size_t size = 0;

  std::span<const std::uint8_t> span() const { return {bytes.data(), size}; }
};

// A value is its one byte. A name is its bytes followed by one zero byte when it is shorter than
// the slot: an empty name is the zero byte alone, a 15-byte name fills the slot without one.
// Nothing is ever written past the 15 bytes of the slot, whatever the edit holds.
EditBytes editBytes(const FieldEdit& edit);

}  // namespace data
