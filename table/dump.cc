#include "table/dump.h"

#include "table/csv.h"
#include "table/json_text.h"
#include "table/weapon_name.h"

namespace table {

namespace {

std::vector<std::string> headerFields() {
  std::vector<std::string> fields = {"number"};
  for (const data::WeaponField& field : data::WeaponFields) fields.emplace_back(field.name);
  return fields;
}

std::vector<std::string> csvFields(int number, const WeaponRecord& weapon) {
  std::vector<std::string> fields = {std::to_string(number), nameAsUtf8(weapon.name)};
  for (std::uint8_t value : weapon.values) fields.push_back(std::to_string(value));
  return fields;
}

// Keys in the order of the fields rather than sorted, so that the file reads like the screen.
// Names are always valid UTF-8 here; replacing would only guard against a broken table.
nlohmann::ordered_json jsonObject(int number, const WeaponRecord& weapon) {
  nlohmann::ordered_json object;
  object["number"] = number;
  object["weaponName"] = nameAsUtf8(weapon.name);
  for (int index = 0; index < data::ValueCount; ++index) {
    object[std::string(data::WeaponFields[index + 1].name)] = weapon.values[index];
  }
  return object;
}

}  // namespace

std::string dumpCsv(const WeaponTable& weapons) {
  std::string text = csvRecord(headerFields());
  for (std::size_t index = 0; index < weapons.size(); ++index) {
    // An empty name is written as "", since a blank cell would leave the name as it is.
    text += csvRecord(csvFields(static_cast<int>(index) + 1, weapons[index]), {false, true});
  }
  return text;
}

std::string dumpJson(const WeaponTable& weapons) {
  std::vector<nlohmann::ordered_json> objects;
  for (std::size_t index = 0; index < weapons.size(); ++index) {
    objects.push_back(jsonObject(static_cast<int>(index) + 1, weapons[index]));
  }
  return jsonList(objects);
}

std::string dumpTable(const WeaponTable& weapons, TableFormat format) {
  return format == TableFormat::Json ? dumpJson(weapons) : dumpCsv(weapons);
}

}  // namespace table
