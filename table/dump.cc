/*
 * Turns a weapon table into CSV, JSON or Markdown text. The selection decides which weapons become
 * rows and which fields become columns, both in its own order, and the overloads without one use
 * everything(). Weapon numbers start at 1 while the table starts at 0, and no range is checked
 * here, so the table must reach the highest number chosen.
 */
#include "table/dump.h"

#include "table/csv.h"
#include "table/json_text.h"
#include "table/markdown.h"
#include "table/weapon_name.h"

namespace table {

namespace {

std::vector<std::string> headerFields(const TableSelection& selection) {
  std::vector<std::string> fields = {"number"};
  for (int field : selection.fields) fields.emplace_back(data::WeaponFields[field].name);
  return fields;
}

// Walks the fields in the same order as headerFields, or values would stand under the wrong names:
// with fields 0 and 6 the cells are number, weaponName, range.
std::vector<std::string> cells(int number, const WeaponRecord& weapon,
                               const TableSelection& selection) {
  std::vector<std::string> fields = {std::to_string(number)};
  for (int field : selection.fields) fields.push_back(cellText(fieldValue(weapon, field)));
  return fields;
}

// Keys in the order of the fields rather than sorted, so that the file reads like the screen.
// Names are always valid UTF-8 here; replacing would only guard against a broken table.
nlohmann::ordered_json jsonObject(int number, const WeaponRecord& weapon,
                                  const TableSelection& selection) {
  nlohmann::ordered_json object;
  object["number"] = number;
  for (int field : selection.fields) {
    object[std::string(data::WeaponFields[field].name)] = jsonValue(fieldValue(weapon, field));
  }
  return object;
}

// Two empty texts set no limit, which gives all weapons and all fields.
TableSelection everything() {
  return selectionOf("", "");
}

}  // namespace

std::string dumpCsv(const WeaponTable& weapons, const TableSelection& selection) {
  std::string text = csvRecord(headerFields(selection));
  // An empty name is written as "", since a blank cell would leave the name as it is.
  std::vector<bool> quoted = {false};
  // One flag per cell, the first being the number's, so flags sit one place behind the fields:
  // fields 0 and 6 give false, true, false. A flagged name that is not empty is still quoted only
  // where its characters need it.
  for (int field : selection.fields) quoted.push_back(field == 0);
  for (int number : selection.weapons) {
    text += csvRecord(cells(number, weapons[number - 1], selection), quoted);
  }
  return text;
}

std::string dumpJson(const WeaponTable& weapons, const TableSelection& selection) {
  std::vector<nlohmann::ordered_json> objects;
  for (int number : selection.weapons) {
    objects.push_back(jsonObject(number, weapons[number - 1], selection));
  }
  return jsonList(objects);
}

std::string dumpMarkdown(const WeaponTable& weapons, const TableSelection& selection) {
  std::vector<std::vector<std::string>> rows;
  for (int number : selection.weapons)
    rows.push_back(cells(number, weapons[number - 1], selection));
  return markdownTable(headerFields(selection), rows);
}

std::string dumpCsv(const WeaponTable& weapons) {
  return dumpCsv(weapons, everything());
}

std::string dumpJson(const WeaponTable& weapons) {
  return dumpJson(weapons, everything());
}

std::string dumpTable(const WeaponTable& weapons, TableFormat format,
                      const TableSelection& selection) {
  if (format == TableFormat::Markdown) return dumpMarkdown(weapons, selection);
  // CSV is what remains after the other two, so a format added to TableFormat would come out as
  // CSV until it gets a branch here.
  return format == TableFormat::Json ? dumpJson(weapons, selection) : dumpCsv(weapons, selection);
}

std::string dumpTable(const WeaponTable& weapons, TableFormat format) {
  return dumpTable(weapons, format, everything());
}

}  // namespace table
