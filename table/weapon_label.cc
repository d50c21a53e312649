/*
 * Joins the number, the quoted name and the field's name into one label; `field` must index
 * data::WeaponFields.
 */
#include "table/weapon_label.h"

#include "data/weapon_field.h"
#include "table/weapon_name.h"

namespace table {

std::string namedLabel(int weaponNumber, int field, const std::string& name) {
  return "weapon " + std::to_string(weaponNumber) + " " + quotedText(nameAsUtf8(name)) + ", " +
         std::string(data::WeaponFields[field].name);
}

}  // namespace table
