/*
 * Finds the weapon fields whose values are not alike in all the nation files and renders them as a
 * line of text, CSV, JSON or Markdown. findDifferences does the comparing and stores the values
 * and the weapon's name in each Difference, so the renderers work without the tables. The CSV and
 * Markdown forms share tableHeader and valueCells, whose columns must stay in the same order.
 */
#include "table/diff.h"

#include "table/csv.h"
#include "table/json_text.h"
#include "table/majority.h"
#include "table/markdown.h"
#include "table/weapon_label.h"

namespace table {

namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// The header of the CSV and Markdown tables, with a column for each nation file.
std::vector<std::string> tableHeader(std::vector<std::string> header) {
  header.insert(header.end(), NationFileNames.begin(), NationFileNames.end());
  header.emplace_back("apart");
  return header;
}

// The cells of one difference from the column of OBPZ on: each file's value, then the files
// apart from the majority.
std::vector<std::string> valueCells(const Difference& difference) {
  // The cells start empty and are filled by nationIndex, so a file without a value leaves a blank
  // instead of shifting the others. The order of nationIndex has to match NationFileNames, which
  // heads these columns.
  std::vector<std::string> cells(NationCount);
  for (const FileValue& each : difference.values) {
    cells[nationIndex(each.file)] = cellText(each.value);
  }
  cells.push_back(joined(outliers(difference.values)));
  return cells;
}

}  // namespace

// The result is ordered by weapon, then by field, and the renderers keep that order.
std::vector<Difference> findDifferences(const NationTables& tables) {
  std::vector<Difference> differences;
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      std::vector<FileValue> values = fileValues(tables, weapon, field);
      if (!allAlike(values)) {
        differences.push_back({weapon, field, std::move(values), weaponNameOf(tables, weapon)});
      }
    }
  }
  return differences;
}

std::string differenceLine(const Difference& difference) {
  std::string line = namedLabel(difference.weapon, difference.field, difference.name) + ":";
  for (std::size_t index = 0; index < difference.values.size(); ++index) {
    const FileValue& each = difference.values[index];
    line += (index == 0 ? " " : ", ") + each.file + " " + shownValue(each.value);
  }
  // Without a majority there is nothing to be apart from, so the line ends differently. The other
  // forms make no such check and put down what outliers returns.
  if (!majorityValue(difference.values)) return line + "; no value is held by most files";
  return line + "; apart from the majority: " + joined(outliers(difference.values));
}

std::string differencesCsv(const std::vector<Difference>& differences) {
  // No quoteEmpty is passed here or for the records below, so an empty cell is written as nothing
  // between its commas.
  std::string text = csvRecord(tableHeader({"number", "field"}));
  for (const Difference& difference : differences) {
    std::vector<std::string> record = {std::to_string(difference.weapon),
                                       std::string(data::WeaponFields[difference.field].name)};
    std::vector<std::string> cells = valueCells(difference);
    record.insert(record.end(), cells.begin(), cells.end());
    text += csvRecord(record);
  }
  return text;
}

std::string differencesJson(const std::vector<Difference>& differences) {
  std::vector<nlohmann::ordered_json> objects;
  for (const Difference& difference : differences) {
    // The reference holds only until the next emplace_back, which may move the objects, so it is
    // taken anew for each difference. The keys keep the order of assignment, and a file without a
    // value gets no key.
    nlohmann::ordered_json& object = objects.emplace_back();
    object["number"] = difference.weapon;
    object["field"] = data::WeaponFields[difference.field].name;
    for (const FileValue& each : difference.values) object[each.file] = jsonValue(each.value);
    object["apart"] = outliers(difference.values);
  }
  return jsonList(objects);
}

std::string differencesMarkdown(const std::vector<Difference>& differences) {
  std::vector<std::vector<std::string>> rows;
  for (const Difference& difference : differences) {
    // These three leading cells must match the three names given to tableHeader below; the
    // weapon's name is a column the CSV form does not have.
    std::vector<std::string> row = {std::to_string(difference.weapon), cellText(difference.name),
                                    std::string(data::WeaponFields[difference.field].name)};
    std::vector<std::string> cells = valueCells(difference);
    row.insert(row.end(), cells.begin(), cells.end());
    rows.push_back(std::move(row));
  }
  return markdownTable(tableHeader({"number", "weapon", "field"}), rows);
}

}  // namespace table
