#include "table/csv_rows.h"

#include <algorithm>

#include "data/weapon_field.h"
#include "table/csv.h"
#include "table/row_keys.h"
#include "table/spreadsheet_cells.h"
#include "table/weapon_name.h"

namespace table {

namespace {

bool isNameColumn(const std::string& name) {
  int column = keyIndex(name);
  return column == FirstFieldKey || column == FirstOldKey;
}

// The faults of a header record, each naming the line and the column.
std::vector<std::string> headerFaults(const CsvRecord& header,
                                      const std::vector<std::string>& ignored) {
  std::vector<std::string> faults;
  std::string line = "line " + std::to_string(header.line) + ": ";
  std::vector<bool> seen(KeyCount);
  bool unknown = false;
  for (std::size_t index = 0; index < header.fields.size(); ++index) {
    const std::string& name = header.fields[index];
    int column = keyIndex(name);
    if (ignoredKey(name, ignored)) continue;
    if (name.empty()) {
      faults.push_back(line + "column " + std::to_string(index + 1) + " has no name");
    } else if (column < 0) {
      faults.push_back(line + "unknown column " + quotedText(name, 40));
      unknown = true;
    } else if (seen[column]) {
      faults.push_back(line + "column " + name + " appears twice");
    } else {
      seen[column] = true;
    }
  }
  if (!seen[NumberKey]) faults.push_back(line + "no column number");
  if (unknown) {
    faults.push_back(line + knownColumnsNote());
  }
  return faults;
}

// A record as a row, its fields named by the header; blank fields are left out.
TableRow rowOf(CsvRecord& record, const CsvRecord& header, const CellRules& rules) {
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
    const std::string& column = header.fields[index];
    if (ignoredKey(column, rules.ignored)) continue;
    bool quoted = index < record.quoted.size() && record.quoted[index];
    std::optional<RowCell> cell =
        cellOf(std::move(record.fields[index]), quoted, isNameColumn(column), rules);
    if (!cell) continue;
    row.cells.push_back({column, std::move(*cell)});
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

// Tab-separated text quotes as CSV does when a field begins with a quote (as spreadsheets write
// it); otherwise it is taken as jq's @tsv writes it, with backslash escapes and bare quotes.
bool quotesAsCsv(std::string_view text, char separator) {
  if (separator != '\t') return true;
  return text.starts_with('"') || text.find("\t\"") != std::string_view::npos ||
         text.find("\n\"") != std::string_view::npos;
}

}  // namespace

RowsRead rowsFromCsv(std::string_view text, char separator,
                     const std::vector<std::string>& ignored) {
  if (separator == '\0') separator = separatorOf(text);
  bool quoting = quotesAsCsv(text, separator);
  CsvRead csv = parseCsv(text, separator, quoting);
  CellRules rules{separator, !quoting, ignored};
  RowsRead read;
  if (separator == ',' && decimalCommasLikely(csv.records)) {
    read.hint =
        "the numbers seem to have decimal commas: if the file is separated by ';', give "
        "--separator ';'";
  }
  if (csv.records.empty() && csv.error.empty()) read.errors.push_back("no header line");
  if (!csv.records.empty()) read.errors = headerFaults(csv.records.front(), ignored);
  bool headerRead = !csv.records.empty() && read.errors.empty();
  for (std::size_t index = 1; headerRead && index < csv.records.size(); ++index) {
    read.rows.push_back(rowOf(csv.records[index], csv.records.front(), rules));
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
  return read;
}

}  // namespace table
