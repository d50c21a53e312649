#pragma once

#include <string>
#include <vector>

#include "table/nation_tables.h"

// Where the nation files have drifted apart: the editor's fields of weapons 1 to 245 compared
// across the files that are there.
namespace table {

// One field of one weapon on which the files do not agree.
struct Difference {
  int weapon = 0;
  int field = 0;                  // index in WeaponFields
  std::vector<FileValue> values;  // what each file read holds, in the order of NationFileNames
  std::string name = {};          // the weapon's name, as most files (or the first) hold it

  bool operator==(const Difference&) const = default;
};

// Every difference, by weapon number and then in the order of WeaponFields. Names are compared
// as the editor reads them: bytes of a slot behind the zero that ends the name do not count.
std::vector<Difference> findDifferences(const NationTables& tables);

// "weapon 12 "Pak 40", range: OBPZ 90, OBBR 95, OBMA 90, OBJA 90, OBUS 90; apart from the
// majority: OBBR", or "...; no value is held by most files".
std::string differenceLine(const Difference& difference);

// The differences as CSV: a header "number,field,OBPZ,OBBR,OBMA,OBJA,OBUS,apart", then one
// record per difference with each file's value (blank for a file that is not there) and the
// files apart from the majority, separated by spaces (all of them when there is none).
std::string differencesCsv(const std::vector<Difference>& differences);

// The differences as a JSON list: one object per difference with the keys "number", "field",
// the name of each file there, with its value, and "apart", the list of files apart from the
// majority.
std::string differencesJson(const std::vector<Difference>& differences);

// The differences as a Markdown table: number, weapon, field, each file's value, apart.
std::string differencesMarkdown(const std::vector<Difference>& differences);

}  // namespace table
