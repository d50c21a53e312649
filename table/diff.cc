#include "table/diff.h"

namespace table {

std::vector<Difference> findDifferences(const NationTables& tables) {
  std::vector<Difference> differences;
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      std::vector<FileValue> values = fileValues(tables, weapon, field);
      if (!allAlike(values)) differences.push_back({weapon, field, std::move(values)});
    }
  }
  return differences;
}

std::string differenceLine(const Difference& difference) {
  std::string line = fieldLabel(difference.weapon, difference.field) + ":";
  for (std::size_t index = 0; index < difference.values.size(); ++index) {
    const FileValue& each = difference.values[index];
    line += (index == 0 ? " " : ", ") + each.file + " " + shownValue(each.value);
  }
  return line;
}

}  // namespace table
