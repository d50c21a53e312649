#include "table/changes.h"

#include <algorithm>

namespace table {

std::optional<FieldChange> changeTo(const NationTables& tables, int weapon, int field,
                                    const FieldValue& value) {
  std::vector<FileValue> values = fileValues(tables, weapon, field);
  FieldChange change{weapon, field, value, {}, false};
  change.before.reserve(values.size());
  std::copy_if(values.begin(), values.end(), std::back_inserter(change.before),
               [&](const FileValue& each) { return each.value != value; });
  if (change.before.empty()) return std::nullopt;
  change.everyFileAlike = change.before.size() == values.size() && allAlike(values);
  return change;
}

std::string changeLine(const FieldChange& change) {
  std::string arrow = " -> " + shownValue(change.value);
  std::string line = fieldLabel(change.weapon, change.field) + ":";
  if (change.everyFileAlike) return line + " " + shownValue(change.before.front().value) + arrow;
  for (std::size_t index = 0; index < change.before.size(); ++index) {
    const FileValue& each = change.before[index];
    line += (index == 0 ? " " : ", ") + each.file + " " + shownValue(each.value) + arrow;
  }
  return line;
}

}  // namespace table
