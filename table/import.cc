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

}  // namespace table
