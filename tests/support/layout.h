#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The weapon table's layout as the tests know it, written out here apart from the editor's own
// table, so that a wrong offset there makes the tests fail rather than agree with it.
namespace testing_support {

// A field of the weapon table as the player meets it: its key and label on the weapon screen,
// and where weapon n's entry lies in a nation file (base + n x stride).
struct LayoutField {
  char key;
  std::string_view label;
  int base;
  int stride;
  bool isName;
};

// The twelve fields in the order of the weapon screen, rows 3 to 14.
inline constexpr std::array<LayoutField, 12> LayoutFields = {{
    {'a', "(a)  Weapon Name:", 0, 15, true},
    {'b', "(b)  Size:", 4500, 1, false},
    {'c', "(c)  Unknown AP:", 4750, 2, false},
    {'d', "(d)  AP Value:", 4751, 2, false},
    {'e', "(e)  HE Value:", 5250, 2, false},
    {'f', "(f)  Accuracy:", 5750, 1, false},
    {'g', "(g)  Range:", 6000, 1, false},
    {'h', "(h)  HVAP Value:", 6500, 1, false},
    {'i', "(i)  HEAT Value:", 6750, 1, false},
    {'j', "(j)  Unknown A:", 3750, 1, false},
    {'k', "(k)  Unknown B:", 4250, 1, false},
    {'m', "(m)  Unknown C:", 6250, 1, false},
}};
// The eleven one-byte fields, size to unknown C.
inline constexpr std::span<const LayoutField> ValueFields{LayoutFields.data() + 1, 11};
inline constexpr int FirstWeaponRow = 3;
inline constexpr int LastWeapon = 245;
inline constexpr int NameSlotSize = 15;
// The bytes of the weapon table, offsets 0 to 6999.
inline constexpr std::size_t WeaponTableBytes = 7000;

// The file offset of a field of a weapon.
inline constexpr int offsetOf(const LayoutField& field, int weapon) {
  return field.base + weapon * field.stride;
}

// The row of the weapon screen that shows a field.
inline int screenRowOf(const LayoutField& field) {
  return FirstWeaponRow + static_cast<int>(&field - LayoutFields.data());
}

// The field of a key; nullptr for a key that edits none.
inline const LayoutField* layoutFieldOfKey(char key) {
  for (const LayoutField& field : LayoutFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

// The bytes a name is stored as: its first 15 bytes, with a zero byte behind a shorter one.
inline std::vector<std::uint8_t> storedName(std::string_view name) {
  std::vector<std::uint8_t> bytes(name.begin(),
                                  name.begin() + std::min<std::size_t>(name.size(), 15));
  if (bytes.size() < NameSlotSize) bytes.push_back(0);
  return bytes;
}

// The byte a typed number is stored as: above 255 it is 255; otherwise its low eight bits.
inline std::uint8_t storedNumber(long long number) {
  return static_cast<std::uint8_t>(number > 255 ? 255 : number & 0xFF);
}

}  // namespace testing_support
