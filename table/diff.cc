#include "table/diff.h"

#include "table/csv.h"
#include "table/json_text.h"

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

std::string differencesCsv(const std::vector<Difference>& differences) {
  std::vector<std::string> header = {"number", "field"};
  header.insert(header.end(), NationFileNames.begin(), NationFileNames.end());
  std::string text = csvRecord(header);
  for (const Difference& difference : differences) {
    std::vector<std::string> record(header.size());
    record[0] = std::to_string(difference.weapon);
    record[1] = data::WeaponFields[difference.field].name;
    for (const FileValue& each : difference.values) {
      record[2 + nationIndex(each.file)] = cellText(each.value);
    }
    text += csvRecord(record);
  }
  return text;
}

std::string differencesJson(const std::vector<Difference>& differences) {
  std::vector<nlohmann::ordered_json> objects;
  for (const Difference& difference : differences) {
    nlohmann::ordered_json& object = objects.emplace_back();
    object["number"] = difference.weapon;
    object["field"] = data::WeaponFields[difference.field].name;
    for (const FileValue& each : difference.values) object[each.file] = jsonValue(each.value);
  }
  return jsonList(objects);
}

}  // namespace table
