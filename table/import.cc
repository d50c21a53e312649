#include "table/import.h"

namespace table {

std::vector<FieldChange> importChanges(const NationTables& tables,
                                       const std::vector<WeaponUpdate>& weapons) {
  std::vector<FieldChange> changes;
  for (const WeaponUpdate& weapon : weapons) {
    for (int field = 0; field < data::FieldCount; ++field) {
      if (!weapon.fields[field]) continue;
      std::optional<FieldChange> change =
          changeTo(tables, weapon.number, field, *weapon.fields[field]);
      if (change) changes.push_back(std::move(*change));
    }
  }
  return changes;
}

namespace {

// The conflict of one field, or "" when every file holds its old or its new value.
std::string conflictOf(const NationTables& tables, const WeaponUpdate& weapon, int field) {
  const FieldValue& old = *weapon.old[field];
  std::string holders;
  for (const FileValue& each : fileValues(tables, weapon.number, field)) {
    if (each.value == old || (weapon.fields[field] && each.value == *weapon.fields[field])) {
      continue;
    }
    holders += (holders.empty() ? "" : ", ") + each.file + " holds " + shownValue(each.value);
  }
  if (holders.empty()) return "";
  return "line " + std::to_string(weapon.line) + ", " + fieldLabel(weapon.number, field) +
         ": the old value is " + shownValue(old) + ", but " + holders;
}

}  // namespace

std::vector<std::string> oldValueConflicts(const NationTables& tables,
                                           const std::vector<WeaponUpdate>& weapons) {
  std::vector<std::string> conflicts;
  for (const WeaponUpdate& weapon : weapons) {
    for (int field = 0; field < data::FieldCount; ++field) {
      if (!weapon.old[field]) continue;
      std::string conflict = conflictOf(tables, weapon, field);
      if (!conflict.empty()) conflicts.push_back(std::move(conflict));
    }
  }
  return conflicts;
}

}  // namespace table
