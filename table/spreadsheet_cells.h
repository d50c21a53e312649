#pragma once

#include <optional>
#include <string>
#include <vector>

#include "table/csv.h"
#include "table/table_rows.h"

// The cells of a CSV weapon table as spreadsheets and other tools write them.
namespace table {

// How the cells of one file are read.
struct CellRules {
  char separator = ',';
  bool backslashEscapes = false;     // jq's @tsv: \t \n \r \\ stand for their characters
  std::vector<std::string> ignored;  // columns to pass over
};

// The cell of one CSV field, or nullopt for a blank one (which leaves its field as it is).
// Quotes are CSV's syntax: only in a name column do they tell an empty text from a blank, and a
// name cell of just two quote characters (what a spreadsheet saves when one types "") is an
// empty name. A decimal comma belongs to files separated by ';' or tabs: "95,0" in a
// comma-separated file stays a text, and is refused where a number belongs. In those files a
// number with a dot and three digits after it (2.000) is Ambiguous: a thousands separator or
// a decimal point.
std::optional<RowCell> cellOf(std::string field, bool quoted, bool nameColumn,
                              const CellRules& rules);

// Whether the records of a comma-separated file look like numbers with decimal commas: a
// field such as 95,5, or a record with more fields than the header.
bool decimalCommasLikely(const std::vector<CsvRecord>& records);

}  // namespace table
