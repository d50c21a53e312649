#include "table/csv_rows.h"

#include <algorithm>

#include "data/weapon_field.h"
#include "table/csv.h"
#include "table/weapon_name.h"

namespace table {

namespace {

// Where a column name stands among the known ones: 0 for "number", then the fields, then
// old.FIELD for each field; -1 for any other name.
int columnIndex(const std::string& name) {
  if (name == "number") return 0;
  for (int field = 0; field < data::FieldCount; ++field) {
    if (data::WeaponFields[field].name == name) return 1 + field;
    if (name.starts_with("old.") && data::WeaponFields[field].name == name.substr(4)) {
      return 1 + data::FieldCount + field;
    }
  }
  return -1;
}

bool isNameColumn(const std::string& name) {
  int column = columnIndex(name);
  return column == 1 || column == 1 + data::FieldCount;
}

// The faults of a header record, each naming the line and the column.
std::vector<std::string> headerFaults(const CsvRecord& header) {
  std::vector<std::string> faults;
  std::string line = "line " + std::to_string(header.line) + ": ";
  std::vector<bool> seen(1 + 2 * data::FieldCount);
  for (std::size_t index = 0; index < header.fields.size(); ++index) {
    const std::string& name = header.fields[index];
    int column = columnIndex(name);
    if (name.empty()) {
      faults.push_back(line + "column " + std::to_string(index + 1) + " has no name");
    } else if (column < 0) {
      faults.push_back(line + "unknown column " + quotedText(name, 40));
    } else if (seen[column]) {
      faults.push_back(line + "column " + name + " appears twice");
    } else {
      seen[column] = true;
    }
  }
  if (!seen[0]) faults.push_back(line + "no column number");
  return faults;
}

// A record as a row, its fields named by the header; blank fields are left out.
TableRow rowOf(const CsvRecord& record, const CsvRecord& header, char separator) {
  TableRow row{record.line, {}, ""};
  // A row may have empty cells beyond the named columns (a spreadsheet's empty columns), but
  // one with fewer cells than the header has names is cut short.
  if (record.fields.size() > header.fields.size() || record.width < header.fields.size()) {
    std::size_t cells = std::min(record.width, record.fields.size());
    if (record.fields.size() > header.fields.size()) cells = record.fields.size();
    row.fault = std::to_string(cells) + (cells == 1 ? " cell" : " cells") +
                " where the header has " + std::to_string(header.fields.size());
    return row;
  }
  for (std::size_t index = 0; index < record.fields.size(); ++index) {
    // Quotes are CSV's syntax: only in a name column do they tell an empty text from a blank.
    // A decimal comma belongs to files separated by ';' or tabs: "95,0" in a comma-separated
    // file stays a text, and is refused where a number belongs.
    bool commaText = separator == ',' && record.fields[index].find(',') != std::string::npos;
    bool quoted = index < record.quoted.size() && record.quoted[index] &&
                  (isNameColumn(header.fields[index]) || commaText);
    if (record.fields[index].empty() && !quoted) continue;
    RowCell::Kind kind = quoted ? RowCell::Kind::Text : RowCell::Kind::Bare;
    row.cells.push_back({header.fields[index], {kind, record.fields[index]}});
  }
  return row;
}

// The separator a header line uses: the first of ',', ';' and tab it holds.
char separatorOf(std::string_view text) {
  std::string_view header = text.substr(0, text.find('\n'));
  for (char candidate : {',', ';', '\t'}) {
    if (header.find(candidate) != std::string_view::npos) return candidate;
  }
  return ',';
}

}  // namespace

RowsRead rowsFromCsv(std::string_view text, char separator) {
  if (separator == '\0') separator = separatorOf(text);
  CsvRead csv = parseCsv(text, separator);
  RowsRead read;
  if (csv.records.empty() && csv.error.empty()) read.errors.push_back("no header line");
  if (!csv.records.empty()) read.errors = headerFaults(csv.records.front());
  bool headerRead = !csv.records.empty() && read.errors.empty();
  for (std::size_t index = 1; headerRead && index < csv.records.size(); ++index) {
    read.rows.push_back(rowOf(csv.records[index], csv.records.front(), separator));
  }
  // Old Mac files end their lines with CR alone; they read as one line that holds CRs.
  bool carriageReturnsOnly =
      text.find('\r') != std::string_view::npos && text.find('\n') == std::string_view::npos;
  if (!csv.error.empty() && carriageReturnsOnly) {
    csv.error =
        "line 1: line ends are carriage returns only (an old Mac format): save with LF or "
        "CRLF line ends";
  }
  if (!csv.error.empty()) read.errors.push_back(csv.error);
  if (csv.error.empty() && csv.unbroken) {
    read.errors.push_back("line " + std::to_string(csv.records.back().line) +
                          ": no line break after the last row, so the file may be cut short; "
                          "if it is whole, add a line break after the last row");
  }
  return read;
}

}  // namespace table
