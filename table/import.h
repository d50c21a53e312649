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

}  // namespace table
