/*
 * Compares the checked weapons of a table with what the nation files hold, and turns them into
 * field changes or conflicts. Both walks go weapon by weapon and then by field index, leaving the
 * weapons unaltered. Dropping conflicts is a step between them: skipConflicts needs the list
 * conflictingFields saw, since a conflict names its weapon by index, and has to run before
 * importChanges.
 */
#include "table/import.h"

namespace table {

std::vector<FieldChange> importChanges(const NationTables& tables,
                                       const std::vector<WeaponUpdate>& weapons) {
  std::vector<FieldChange> changes;
  // Room for every field given at once: a whole table's change is thousands of them, and a list
  // grown by doubling copies them and touches twice their memory.
  std::size_t given = 0;
  for (const WeaponUpdate& weapon : weapons) {
    // An upper bound, since fields that every file already holds are counted too.
    for (const std::optional<FieldValue>& field : weapon.fields) given += field ? 1 : 0;
  }
  changes.reserve(given);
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
  // The caller has made sure that an old value is given.
  const FieldValue& old = *weapon.old[field];
  std::string holders;
  for (const FileValue& each : fileValues(tables, weapon.number, field)) {
    // A file already at the new value is no conflict: with old 100 and new 90, files at 100 and 90
    // pass and one at 95 is reported. Without a new value only the old one counts.
    if (each.value == old || (weapon.fields[field] && each.value == *weapon.fields[field])) {
      continue;
    }
    holders += (holders.empty() ? "" : ", ") + each.file + " holds " + shownValue(each.value);
  }
  if (holders.empty()) return "";
  std::string conflict = "line " + std::to_string(weapon.line) + ", " +
                         fieldLabel(weapon.number, field) + ": the old value is " +
                         shownValue(old) + ", but " + holders;
  if (weapon.fields[field]) conflict += "; the new value is " + shownValue(*weapon.fields[field]);
  return conflict;
}

}  // namespace

std::vector<FieldConflict> conflictingFields(const NationTables& tables,
                                             const std::vector<WeaponUpdate>& weapons) {
  std::vector<FieldConflict> conflicts;
  for (std::size_t index = 0; index < weapons.size(); ++index) {
    for (int field = 0; field < data::FieldCount; ++field) {
      if (!weapons[index].old[field]) continue;
      std::string conflict = conflictOf(tables, weapons[index], field);
      if (!conflict.empty()) conflicts.push_back({index, field, std::move(conflict)});
    }
  }
  return conflicts;
}

std::vector<std::string> oldValueConflicts(const NationTables& tables,
                                           const std::vector<WeaponUpdate>& weapons) {
  std::vector<std::string> conflicts;
  for (FieldConflict& each : conflictingFields(tables, weapons)) {
    conflicts.push_back(std::move(each.text));
  }
  return conflicts;
}

void skipConflicts(std::vector<WeaponUpdate>& weapons,
                   const std::vector<FieldConflict>& conflicts) {
  for (const FieldConflict& each : conflicts) {
    // Emptied in place, not erased, so that the indexes of later conflicts stay right;
    // importChanges passes over a field without a value.
    weapons[each.weapon].fields[each.field].reset();
    weapons[each.weapon].old[each.field].reset();
  }
}

}  // namespace table
