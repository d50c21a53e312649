#pragma once

#include <vector>

#include "table/changes.h"
#include "table/row_check.h"

// Applying a weapon table file: the fields it gives that the nation files do not all hold.
namespace table {

// The changes that give every file read the fields of the checked weapons, in the order of the
// file and then of WeaponFields; fields that every file already holds are left out, so that
// importing a table just dumped changes nothing.
std::vector<FieldChange> importChanges(const NationTables& tables,
                                       const std::vector<WeaponUpdate>& weapons);

// A field given with an old value that a file read holds neither that old value nor the new one
// in: the weapon (its index in the checked weapons), the field, and "line 3, weapon 12, range:
// the old value is 140, but OBPZ holds 120; the new value is 99".
struct FieldConflict {
  std::size_t weapon = 0;
  int field = 0;
  std::string text;
};
std::vector<FieldConflict> conflictingFields(const NationTables& tables,
                                             const std::vector<WeaponUpdate>& weapons);

// Leaves the conflicting fields (and their old values) out of the weapons.
void skipConflicts(std::vector<WeaponUpdate>& weapons, const std::vector<FieldConflict>& conflicts);

// The texts of conflictingFields.
std::vector<std::string> oldValueConflicts(const NationTables& tables,
                                           const std::vector<WeaponUpdate>& weapons);

}  // namespace table
