#include "table/csv_rows.h"

#include <algorithm>

#include "data/weapon_field.h"
#include "table/csv.h"
#include "table/weapon_name.h"

namespace table {

namespace {

bool knownColumn(const std::string& name) {
  return name == "number" ||
         std::any_of(data::WeaponFields.begin(), data::WeaponFields.end(),
                     [&](const data::WeaponField& field) { return field.name == name; });
}

// The faults of a header record, each naming the line and the column.
std::vector<std::string> headerFaults(const CsvRecord& header) {
  std::vector<std::string> faults;
  std::string line = "line " + std::to_string(header.line) + ": ";
  for (std::size_t index = 0; index < header.fields.size(); ++index) {
    const std::string& name = header.fields[index];
    if (!knownColumn(name)) faults.push_back(line + "unknown column " + quotedText(name, 40));
    auto first = std::find(header.fields.begin(), header.fields.end(), name);
    if (knownColumn(name) && first != header.fields.begin() + index) {
      faults.push_back(line + "column " + name + " appears twice");
    }
  }
  if (std::find(header.fields.begin(), header.fields.end(), "number") == header.fields.end()) {
    faults.push_back(line + "no column number");
  }
  return faults;
}

bool isEmptyLine(const CsvRecord& record) {
  return record.fields.size() == 1 && record.fields[0].empty();
}

// A record as a row, its fields named by the header.
TableRow rowOf(const CsvRecord& record, const CsvRecord& header) {
  TableRow row{record.line, {}, ""};
  if (record.fields.size() != header.fields.size()) {
    row.fault = std::to_string(record.fields.size()) + " fields where the header has " +
                std::to_string(header.fields.size());
    return row;
  }
  for (std::size_t index = 0; index < record.fields.size(); ++index) {
    row.cells.push_back({header.fields[index], {RowCell::Kind::Bare, record.fields[index]}});
  }
  return row;
}

}  // namespace

RowsRead rowsFromCsv(std::string_view text) {
  CsvRead csv = parseCsv(text);
  RowsRead read;
  if (csv.records.empty() && csv.error.empty()) read.errors.push_back("no header line");
  if (!csv.records.empty()) read.errors = headerFaults(csv.records.front());
  bool headerRead = !csv.records.empty() && read.errors.empty();
  for (std::size_t index = 1; headerRead && index < csv.records.size(); ++index) {
    if (!isEmptyLine(csv.records[index])) {
      read.rows.push_back(rowOf(csv.records[index], csv.records.front()));
    }
  }
  if (!csv.error.empty()) read.errors.push_back(csv.error);
  return read;
}

}  // namespace table
