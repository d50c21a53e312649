#include "table/dump.h"

#include <nlohmann/json.hpp>

#include "table/csv.h"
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
std::string jsonObject(int number, const WeaponRecord& weapon) {
  nlohmann::ordered_json object;
  object["number"] = number;
  object["weaponName"] = nameAsUtf8(weapon.name);
  for (int index = 0; index < data::ValueCount; ++index) {
    object[std::string(data::WeaponFields[index + 1].name)] = weapon.values[index];
  }
  // Names are always valid UTF-8 here; replacing would only guard against a broken table.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
  std::string text = "[\n";
  for (std::size_t index = 0; index < weapons.size(); ++index) {
    text += "  " + jsonObject(static_cast<int>(index) + 1, weapons[index]);
    text += index + 1 < weapons.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

std::string dumpTable(const WeaponTable& weapons, TableFormat format) {
  return format == TableFormat::Json ? dumpJson(weapons) : dumpCsv(weapons);
}

}  // namespace table
