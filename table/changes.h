#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/nation_tables.h"

// Field changes on their way into the nation files, shared by sync and import: each is written
// by the editor's own propagation, the same bytes at the same offset in every file.
namespace table {

// One field of one weapon given a new value, and what the files held before.
struct FieldChange {
  int weapon = 0;
  int field = 0;  // index in WeaponFields
  FieldValue value;
  std::vector<FileValue> before;  // the files read that hold another value, with that value
  bool everyFileAlike = false;    // whether all files read held one and the same other value

  bool operator==(const FieldChange&) const = default;
};

// The change that gives a field of a weapon the value in every file read; nullopt when all of
// them hold it already.
std::optional<FieldChange> changeTo(const NationTables& tables, int weapon, int field,
                                    const FieldValue& value);

// "weapon 12, range: 95 -> 90" when all files held 95; otherwise the files that held another
// value, each with it: "weapon 12, range: OBBR 95 -> 90, OBJA 91 -> 90".
std::string changeLine(const FieldChange& change);
void appendChangeLine(std::string& out, const FieldChange& change);

// The line of each change, each ended by a newline, in one text.
std::string changeLines(const std::vector<FieldChange>& changes);

}  // namespace table
