#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/changes.h"
#include "table/nation_tables.h"

// Repair by majority: where the nation files disagree, what most of them hold, and which files
// stand apart from it.
namespace table {

// The value more than half of the files hold; nullopt when no value has so many.
std::optional<FieldValue> majorityValue(const std::vector<FileValue>& values);

// The files whose value is not the majority's: all of them when there is no majority.
std::vector<std::string> outliers(const std::vector<FileValue>& values);

// The name of a weapon as most files hold it, or as the first file read holds it.
std::string weaponNameOf(const NationTables& tables, int weapon);

// The changes that give every file the majority's value of each field of weapons 1 to 245, or
// in `undecided` a line for each field without a majority ("weapon 3 "Pak", range: OBPZ 1, OBBR
// 2"); the changes are then not to be written.
struct MajorityRepair {
  std::vector<FieldChange> changes;
  std::vector<std::string> undecided;
};
MajorityRepair majorityChanges(const NationTables& tables);

// A warning for each field in which the source file (an index in NationFileNames) alone holds
// another value than every other file, with three or more files read: a sync from it would most
// likely spread a fault.
std::vector<std::string> loneSourceWarnings(const NationTables& tables, int source);

}  // namespace table
