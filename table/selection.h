#pragma once

#include <string>
#include <vector>

// The weapons and fields a dump prints, as the command line names them.
namespace table {

struct TableSelection {
  std::vector<int> weapons;  // numbers 1 to 245, rising, each once
  std::vector<int> fields;   // indexes in WeaponFields, in the order of WeaponFields
  std::string error;         // why the text given cannot be read; empty when it was
};

// Reads "1-20,33" (numbers and ranges of weapons, in any order, overlapping or not) and
// "weaponName,range" (field names); an empty text selects all. Faults: a number outside 1 to
// 245, a range that runs backwards, an unknown field name, an empty item.
TableSelection selectionOf(const std::string& weapons, const std::string& fields);

}  // namespace table
