#pragma once

#include <string>
#include <vector>

#include "table/weapon_table.h"

// What a mod changed: the fields in which one weapon table differs from another, as text for
// people and as a patch that import applies.
namespace table {

// One field of one weapon that holds another value in the mod than in the base.
struct FieldDelta {
  int weapon = 0;
  int field = 0;  // index in WeaponFields
  FieldValue before;
  FieldValue after;

  bool operator==(const FieldDelta&) const = default;
};

// Every field of weapons 1 to 245 that differs, by weapon and then in the order of WeaponFields.
std::vector<FieldDelta> compareTables(const WeaponTable& base, const WeaponTable& mod);

// "weapon 12, range: 140 -> 99".
std::string deltaLine(const FieldDelta& delta);

// The deltas as a sparse CSV patch: the column number, then for each field that changes in any
// weapon its column and an old.FIELD column with the base's value; one record per weapon that
// changes, blank where its field does not.
std::string patchCsv(const std::vector<FieldDelta>& deltas);

// The deltas as a JSON patch: one object per weapon that changes, with its number and, for each
// field that changes, the new value and the old one under old.FIELD.
std::string patchJson(const std::vector<FieldDelta>& deltas);

// The key of the column that carries a field's old value: "old.range".
std::string oldKey(int field);

}  // namespace table
