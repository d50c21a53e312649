#pragma once

#include <vector>

#include "table/changes.h"

// Making the nation files agree again: the other files take the fields of one of them.
namespace table {

// The changes that give every other file read the value the source file holds, for each field
// of weapons 1 to 245 in which one of them holds another; in the order of findDifferences. The
// source (an index in NationFileNames) must have been read.
std::vector<FieldChange> syncChanges(const NationTables& tables, int source);

}  // namespace table
