#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The weapon table at the start of every nation file: one array per attribute, indexed by
// weapon number, 250 entries each. The entry of weapon n of a field lies at base + n * stride.
namespace data {

inline constexpr int WeaponSlotCount = 250;
inline constexpr std::int16_t LastWeaponNumber = 245;
inline constexpr int NameFieldSize = 15;
inline constexpr int FieldCount = 12;
inline constexpr int ValueCount = FieldCount - 1;
// The bytes a nation file needs to hold its whole weapon table, offsets 0 to 6999.
inline constexpr std::size_t WeaponTableSize = 7000;

enum class FieldKind { Name, Byte };

// One editable attribute of a weapon: everything the screen, the key dispatch, the edit prompt
// and the file layout need to know of it.
struct WeaponField {
  char key;                 // the command key on the weapon screen
  std::string_view name;    // the field's name in the code and in exported tables
  std::string_view label;   // its label on the weapon screen
  std::string_view prompt;  // the prompt of its edit command
  std::int32_t base;        // file offset of entry 0
  std::int32_t stride;      // bytes from one weapon's entry to the next
  FieldKind kind;
};

// The twelve fields in the order of the weapon screen: the name, then the eleven values.
inline constexpr std::array<WeaponField, FieldCount> WeaponFields = {{
    {'a', "weaponName", "(a)  Weapon Name:", "Enter new weapon name", 0, 15, FieldKind::Name},
    {'b', "projectileSize", "(b)  Size:", "Enter new projectile size", 4500, 1, FieldKind::Byte},
    {'c', "unknownAp", "(c)  Unknown AP:", "Enter new Unknown AP Value:", 4750, 2, FieldKind::Byte},
    {'d', "apValue", "(d)  AP Value:", "Enter new AP Value:", 4751, 2, FieldKind::Byte},
    {'e', "heValue", "(e)  HE Value:", "Enter new HE Value:", 5250, 2, FieldKind::Byte},
    {'f', "accuracy", "(f)  Accuracy:", "Enter new accuracy value:", 5750, 1, FieldKind::Byte},
    {'g', "range", "(g)  Range:", "Enter new range:", 6000, 1, FieldKind::Byte},
    {'h', "hvapValue", "(h)  HVAP Value:", "Enter new HVAP value:", 6500, 1, FieldKind::Byte},
    {'i', "heatValue", "(i)  HEAT Value:", "Enter new HEAT value:", 6750, 1, FieldKind::Byte},
    {'j', "unknownA", "(j)  Unknown A:", "Enter new Unknown A value:", 3750, 1, FieldKind::Byte},
    {'k', "unknownB", "(k)  Unknown B:", "Enter new Unknown B value:", 4250, 1, FieldKind::Byte},
    {'m', "unknownC", "(m)  Unknown C:", "Enter new Unknown C value:", 6250, 1, FieldKind::Byte},
}};

// The index in WeaponFields of the field edited by a key, or -1 when no field has that key.
int fieldIndexForKey(char key);

// The file offset of a field's entry for weapon n, in 32 bits.
constexpr std::int32_t fieldOffset(const WeaponField& field, std::int32_t weaponNumber) {
  return field.base + weaponNumber * field.stride;
}

}  // namespace data
