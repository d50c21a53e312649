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

// The fields given with an old value that a file read holds neither that old value nor the new
// one in: "line 3, weapon 12, range: the old value is 140, but OBPZ holds 120".
std::vector<std::string> oldValueConflicts(const NationTables& tables,
                                           const std::vector<WeaponUpdate>& weapons);

}  // namespace table
