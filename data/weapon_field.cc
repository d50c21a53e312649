/*
 * Looks up command keys by scanning the field table.
 */
#include "data/weapon_field.h"

namespace data {

int fieldIndexForKey(char key) {
  for (int index = 0; index < FieldCount; ++index) {
    // No field has 'l', so 'm' gives 11.
    if (WeaponFields[index].key == key) return index;
  }
  return -1;
}

}  // namespace data
