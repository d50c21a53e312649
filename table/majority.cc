/*
 * Compares what the nation files hold in each weapon field and reports where they disagree. The
 * other functions rest on majorityValue: outliers lists the files that differ from it,
 * majorityChanges turns it into changes, and loneSourceWarnings looks for fields with exactly one
 * outlier. Nothing is written here; the results go back to the caller.
 */
#include "table/majority.h"

#include <algorithm>

#include "table/weapon_label.h"

namespace table {

namespace {

std::string valuesText(const std::vector<FileValue>& values) {
  std::string text;
  for (const FileValue& each : values) {
    text += (text.empty() ? "" : ", ") + each.file + " " + shownValue(each.value);
  }
  return text;
}

}  // namespace

std::string weaponNameOf(const NationTables& tables, int weapon) {
  // Field 0 is the name. At least one file must have been read, since front() below needs a value.
  std::vector<FileValue> names = fileValues(tables, weapon, 0);
  std::optional<FieldValue> name = majorityValue(names);
  return std::get<std::string>(name ? *name : names.front().value);
}

std::optional<FieldValue> majorityValue(const std::vector<FileValue>& values) {
  for (const FileValue& each : values) {
    auto holders = std::count_if(values.begin(), values.end(),
                                 [&](const FileValue& other) { return other.value == each.value; });
    // Doubling avoids the rounding of a division: 3 of 5 files pass (6 > 5), 2 of 4 do not (4 >
    // 4). At most one value can pass, so the order of the files does not matter.
    if (2 * static_cast<std::size_t>(holders) > values.size()) return each.value;
  }
  return std::nullopt;
}

std::vector<std::string> outliers(const std::vector<FileValue>& values) {
  std::optional<FieldValue> majority = majorityValue(values);
  std::vector<std::string> files;
  for (const FileValue& each : values) {
    if (!majority || each.value != *majority) files.push_back(each.file);
  }
  return files;
}

MajorityRepair majorityChanges(const NationTables& tables) {
  MajorityRepair repair;
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      std::vector<FileValue> values = fileValues(tables, weapon, field);
      std::optional<FieldValue> majority = majorityValue(values);
      if (!majority) {
        // A field without a majority adds a line here and no change.
        repair.undecided.push_back(namedLabel(weapon, field, weaponNameOf(tables, weapon)) + ": " +
                                   valuesText(values));
      } else if (std::optional<FieldChange> change = changeTo(tables, weapon, field, *majority)) {
        repair.changes.push_back(std::move(*change));
      }
    }
  }
  return repair;
}

std::vector<std::string> loneSourceWarnings(const NationTables& tables, int source) {
  std::vector<std::string> warnings;
  if (tables.presentCount() < 3) return warnings;
  const std::string name = NationFileNames[source];
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      std::vector<FileValue> values = fileValues(tables, weapon, field);
      std::vector<std::string> apart = outliers(values);
      // From three files on, a single outlier means that there is a majority, because without one
      // all the files would be listed. So majorityValue below holds a value.
      if (apart.size() != 1 || apart.front() != name) continue;
      // The search cannot fail, as the name was just found among these values.
      auto own = std::find_if(values.begin(), values.end(),
                              [&](const FileValue& each) { return each.file == name; });
      warnings.push_back(namedLabel(weapon, field, weaponNameOf(tables, weapon)) + ": " + name +
                         " alone holds " + shownValue(own->value) + ", every other file " +
                         shownValue(*majorityValue(values)));
    }
  }
  return warnings;
}

}  // namespace table
