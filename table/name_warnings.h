#pragma once

#include <string>
#include <vector>

#include "table/nation_tables.h"
#include "table/row_check.h"

// Names that a spreadsheet may have turned into numbers or dates on their way into a file.
namespace table {

// Whether `given` looks like what a spreadsheet makes of the name `held` when it reads it as a
// number or a date: a number where `held` is digits with a leading zero (007) or a number in
// exponent form (1E3), a date where it is a fraction (1/2).
bool looksConverted(const std::string& held, const std::string& given);

// A warning for each name of the weapons that looks converted from the name the nation files
// (by majority, or the first) hold: "line 4, weapon 7, weaponName: "7" looks like a spreadsheet's
// number for "007"; if the name is meant as text, format the column as text".
std::vector<std::string> convertedNameWarnings(const NationTables& tables,
                                               const std::vector<WeaponUpdate>& weapons);

}  // namespace table
