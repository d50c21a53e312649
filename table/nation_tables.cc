/*
 * Loads the nation files into one slot per file name and answers questions across them. A file
 * that could not be read leaves its slot empty, and the later functions skip it, so results may
 * hold fewer entries than NationCount.
 */
#include "table/nation_tables.h"

#include <algorithm>

namespace table {

int NationTables::presentCount() const {
  return static_cast<int>(std::count_if(tables.begin(), tables.end(),
                                        [](const auto& table) { return table.has_value(); }));
}

NationTables readNationTables() {
  NationTables all;
  for (int index = 0; index < NationCount; ++index) {
    const char* name = NationFileNames[index];
    TableRead read = readNationTable(name);
    if (read.status == TableStatus::Read) {
      all.tables[index] = std::move(read.weapons);
    } else if (read.status == TableStatus::Missing) {
      all.missing.push_back(name);
    } else {
      // Any other status, such as a file that is too short, becomes a message here.
      all.problems.push_back(tableProblem(name, read));
    }
  }
  return all;
}

std::vector<FileValue> fileValues(const NationTables& tables, int weaponNumber, int field) {
  std::vector<FileValue> values;
  values.reserve(NationCount);
  for (int index = 0; index < NationCount; ++index) {
    const std::optional<WeaponTable>& table = tables.tables[index];
    // Weapon numbers start at 1 and table entries at 0, so weapon 1 is entry 0.
    if (table)
      values.push_back({NationFileNames[index], fieldValue((*table)[weaponNumber - 1], field)});
  }
  return values;
}

bool allAlike(const std::vector<FileValue>& values) {
  // front() is reached only inside the predicate, which never runs for an empty list.
  return std::all_of(values.begin(), values.end(),
                     [&](const FileValue& each) { return each.value == values.front().value; });
}

int nationIndex(const std::string& name) {
  for (int index = 0; index < NationCount; ++index) {
    if (name == NationFileNames[index]) return index;
  }
  return -1;
}

}  // namespace table
