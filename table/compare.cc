/*
 * Finds the fields in which two weapon tables differ and turns them into lines, CSV or JSON
 * patches, or Markdown. compareTables makes the list of deltas in weapon order; the patch and
 * Markdown writers take that list together with byte deltas found by the caller, and no state is
 * kept between calls. The CSV and JSON writers group the deltas by weapon, which works only while
 * those of one weapon stand next to each other. Patches put the new value first, lines and
 * Markdown the old one.
 */
#include "table/compare.h"

#include "table/csv.h"
#include "table/json_text.h"
#include "table/markdown.h"
#include "table/weapon_label.h"

namespace table {

namespace {

// The deltas grouped by weapon, in order.
std::vector<std::vector<FieldDelta>> byWeapon(const std::vector<FieldDelta>& deltas) {
  std::vector<std::vector<FieldDelta>> groups;
  for (const FieldDelta& delta : deltas) {
    // Only the last group is looked at: weapons 12, 12, 13 give two groups, but 12, 13, 12 would
    // give three. Each group gets a delta at once, so callers may use front() unchecked.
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
      // The base's name goes along even when the name itself is the field that changed, so labels
      // show what the weapon was called before.
      if (before != after) deltas.push_back({weapon, field, before, after, base[weapon - 1].name});
    }
  }
  return deltas;
}

std::string deltaLine(const FieldDelta& delta) {
  return namedLabel(delta.weapon, delta.field, delta.name) + ": " + shownValue(delta.before) +
         " -> " + shownValue(delta.after);
}

std::string byteDeltaLine(const ByteDelta& delta) {
  return "table byte " + std::to_string(delta.offset) + ": " + std::to_string(delta.before) +
         " -> " + std::to_string(delta.after);
}

std::string oldKey(int field) {
  return "old." + std::string(data::WeaponFields[field].name);
}

std::string patchCsv(const std::vector<FieldDelta>& deltas, const std::vector<ByteDelta>& bytes) {
  // Only fields that change in some weapon get columns. If weapon 12 changes its range and 13 its
  // name, the header is number, weaponName, old.weaponName, range, old.range.
  std::array<bool, data::FieldCount> used{};
  for (const FieldDelta& delta : deltas) used[delta.field] = true;
  std::vector<std::string> header = {"number"};
  for (int field = 0; field < data::FieldCount; ++field) {
    if (!used[field]) continue;
    header.emplace_back(data::WeaponFields[field].name);
    header.push_back(oldKey(field));
  }
  // These three must stay last: the byte records below count back from the end of the header.
  if (!bytes.empty()) header.insert(header.end(), {OffsetKey, ByteKey, OldByteKey});
  std::string text = csvRecord(header);
  for (const std::vector<FieldDelta>& weapon : byWeapon(deltas)) {
    std::vector<std::string> record(header.size());
    // Names are written as "" when empty, so that they do not read as blank cells.
    std::vector<bool> quoted(header.size());
    record[0] = std::to_string(weapon.front().weapon);
    for (const FieldDelta& delta : weapon) {
      int column = 1;
      // Each used field before this one takes two columns. With fields 0 and 6 in use, field 6
      // lands in column 1 + 2 = 3 and its old value in column 4.
      for (int field = 0; field < delta.field; ++field) column += used[field] ? 2 : 0;
      record[column] = cellText(delta.after);
      record[column + 1] = cellText(delta.before);
      quoted[column] = quoted[column + 1] = delta.field == 0;
    }
    text += csvRecord(record, quoted);
  }
  for (const ByteDelta& delta : bytes) {
    // Bytes are present here, so the header has at least four columns and the subtraction cannot
    // wrap. The number and all field columns stay blank.
    std::vector<std::string> record(header.size() - 3);
    record.insert(record.end(), {std::to_string(delta.offset), std::to_string(delta.after),
                                 std::to_string(delta.before)});
    text += csvRecord(record);
  }
  return text;
}

std::string patchJson(const std::vector<FieldDelta>& deltas, const std::vector<ByteDelta>& bytes) {
  std::vector<nlohmann::ordered_json> objects;
  for (const std::vector<FieldDelta>& weapon : byWeapon(deltas)) {
    // The reference lasts only until the next emplace_back, which may move the objects, so it is
    // taken anew for each weapon.
    nlohmann::ordered_json& object = objects.emplace_back();
    object["number"] = weapon.front().weapon;
    for (const FieldDelta& delta : weapon) {
      // ordered_json keeps the order of insertion, so the new value is printed before the old one.
      object[std::string(data::WeaponFields[delta.field].name)] = jsonValue(delta.after);
      object[oldKey(delta.field)] = jsonValue(delta.before);
    }
  }
  for (const ByteDelta& delta : bytes) {
    nlohmann::ordered_json& object = objects.emplace_back();
    object[OffsetKey] = delta.offset;
    object[ByteKey] = delta.after;
    object[OldByteKey] = delta.before;
  }
  return jsonList(objects);
}

std::string patchMarkdown(const std::vector<FieldDelta>& deltas,
                          const std::vector<ByteDelta>& bytes) {
  std::vector<std::vector<std::string>> rows;
  for (const FieldDelta& delta : deltas) {
    rows.push_back({std::to_string(delta.weapon), cellText(delta.name),
                    std::string(data::WeaponFields[delta.field].name), cellText(delta.before),
                    cellText(delta.after)});
  }
  std::string text = markdownTable({"number", "weapon", "field", "base", "mod"}, rows);
  if (bytes.empty()) return text;
  rows.clear();
  for (const ByteDelta& delta : bytes) {
    rows.push_back(
        {std::to_string(delta.offset), std::to_string(delta.before), std::to_string(delta.after)});
  }
  return text + "\n" + markdownTable({"table byte", "base", "mod"}, rows);
}

}  // namespace table
