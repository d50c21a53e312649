/*
 * Lists the changes that bring the tables to the values of one source table, by weapon and then by
 * field, leaving out pairs for which changeTo gives nothing.
 */
#include "table/sync.h"

namespace table {

std::vector<FieldChange> syncChanges(const NationTables& tables, int source) {
  std::vector<FieldChange> changes;
  // source must be the index of a table that is present.
  const WeaponTable& from = *tables.tables[source];
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      std::optional<FieldChange> change =
          changeTo(tables, weapon, field, fieldValue(from[weapon - 1], field));
      if (change) changes.push_back(std::move(*change));
    }
  }
  return changes;
}

}  // namespace table
