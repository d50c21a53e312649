/*
 * Keeps the field offsets in step with the weapon number, either computed outright from base and
 * stride or moved by one stride.
 */
#include "data/field_cursor.h"

namespace data {

void FieldCursor::setForFirstWeapon() {
  setForWeapon(1);
}

// Nothing is range-checked: from weapon 245 the name offset 3675 would go on to 3690.
void FieldCursor::stepForward() {
  for (int index = 0; index < FieldCount; ++index) positions[index] += WeaponFields[index].stride;
}

void FieldCursor::stepBack() {
  for (int index = 0; index < FieldCount; ++index) positions[index] -= WeaponFields[index].stride;
}

void FieldCursor::setForWeapon(std::int32_t weaponNumber) {
  for (int index = 0; index < FieldCount; ++index) {
    positions[index] = fieldOffset(WeaponFields[index], weaponNumber);
  }
}

}  // namespace data
