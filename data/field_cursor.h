#pragma once

#include <array>
#include <cstdint>

#include "data/weapon_field.h"

namespace data {

// The file offsets of the shown weapon's twelve fields, in the order of WeaponFields. It moves
// together with the weapon number: every entry is always base + number * stride.
struct FieldCursor {
  std::array<std::int32_t, FieldCount> positions{};

  // Every entry at weapon 1.
  void setForFirstWeapon();
  // Every entry one stride forward (the next weapon) or back (the previous one).
  void stepForward();
  void stepBack();
  // Every entry at weapon n, which the caller has brought into 1 to 245.
  void setForWeapon(std::int32_t weaponNumber);

  bool operator==(const FieldCursor&) const = default;
};

}  // namespace data
