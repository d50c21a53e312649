#include "table/compare.h"

#include <nlohmann/json.hpp>

#include "table/csv.h"
#include "table/weapon_name.h"

namespace table {

namespace {

// A value as a JSON value holds it: a name as UTF-8, a byte in decimal.
nlohmann::ordered_json jsonValue(const FieldValue& value) {
  if (const std::string* name = std::get_if<std::string>(&value)) return nameAsUtf8(*name);
  return std::get<std::uint8_t>(value);
}

// The deltas grouped by weapon, in order.
std::vector<std::vector<FieldDelta>> byWeapon(const std::vector<FieldDelta>& deltas) {
  std::vector<std::vector<FieldDelta>> groups;
  for (const FieldDelta& delta : deltas) {
    if (groups.empty() || groups.back().front().weapon != delta.weapon) groups.emplace_back();
    groups.back().push_back(delta);
  }
  return groups;
}

}  // namespace

std::vector<FieldDelta> compareTables(const WeaponTable& base, const WeaponTable& mod) {
  std::vector<FieldDelta> deltas;
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      FieldValue before = fieldValue(base[weapon - 1], field);
      FieldValue after = fieldValue(mod[weapon - 1], field);
      if (before != after) deltas.push_back({weapon, field, before, after});
    }
  }
  return deltas;
}

std::string deltaLine(const FieldDelta& delta) {
  return fieldLabel(delta.weapon, delta.field) + ": " + shownValue(delta.before) + " -> " +
         shownValue(delta.after);
}

std::string oldKey(int field) {
  return "old." + std::string(data::WeaponFields[field].name);
}

std::string patchCsv(const std::vector<FieldDelta>& deltas) {
  std::array<bool, data::FieldCount> used{};
  for (const FieldDelta& delta : deltas) used[delta.field] = true;
  std::vector<std::string> header = {"number"};
  for (int field = 0; field < data::FieldCount; ++field) {
    if (!used[field]) continue;
    header.emplace_back(data::WeaponFields[field].name);
    header.push_back(oldKey(field));
  }
  std::string text = csvRecord(header);
  for (const std::vector<FieldDelta>& weapon : byWeapon(deltas)) {
    std::vector<std::string> record(header.size());
    // Names are written as "" when empty, so that they do not read as blank cells.
    std::vector<bool> quoted(header.size());
    record[0] = std::to_string(weapon.front().weapon);
    for (const FieldDelta& delta : weapon) {
      int column = 1;
      for (int field = 0; field < delta.field; ++field) column += used[field] ? 2 : 0;
      record[column] = cellText(delta.after);
      record[column + 1] = cellText(delta.before);
      quoted[column] = quoted[column + 1] = delta.field == 0;
    }
    text += csvRecord(record, quoted);
  }
  return text;
}

std::string patchJson(const std::vector<FieldDelta>& deltas) {
  std::string text = "[\n";
  std::vector<std::vector<FieldDelta>> weapons = byWeapon(deltas);
  for (std::size_t index = 0; index < weapons.size(); ++index) {
    nlohmann::ordered_json object;
    object["number"] = weapons[index].front().weapon;
    for (const FieldDelta& delta : weapons[index]) {
      object[std::string(data::WeaponFields[delta.field].name)] = jsonValue(delta.after);
      object[oldKey(delta.field)] = jsonValue(delta.before);
    }
    text += "  " + object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += index + 1 < weapons.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

}  // namespace table
