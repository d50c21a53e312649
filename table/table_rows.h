#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A weapon table file as it is read for an import, before any of it is checked: rows of named
// cells, each row with the line of the file it begins on.
namespace table {

// The forms a weapon table is written in: CSV and JSON, which import reads back, and Markdown.
enum class TableFormat { Csv, Json, Markdown };

// One value of a row as the file gives it.
struct RowCell {
  enum class Kind {
    Bare,       // a CSV field: a name or a number, as the column wants
    Text,       // a JSON string
    Number,     // a JSON whole number, in decimal
    Other,      // any other JSON value: a fraction, true, false, null, an object, a list
    Ambiguous,  // a CSV number that may hold a thousands separator or a decimal point: 2.000
  };
  Kind kind = Kind::Bare;
  std::string text;  // the content; for Other the JSON text or "an object", "a list"

  bool operator==(const RowCell&) const = default;
};

// One weapon of the file: the column or key of each cell with the cell, in file order.
struct TableRow {
  int line = 0;
  std::vector<std::pair<std::string, RowCell>> cells;
  std::string fault;  // why the row could not be read as a weapon at all (it has no cells then)
  int index = -1;     // a JSON list's element: its index in the list, counted from 0

  bool operator==(const TableRow&) const = default;
};

// The rows of a file and the faults that concern the whole file: a bad header, text that cannot
// be read on from some line.
struct RowsRead {
  std::vector<TableRow> rows;
  std::vector<std::string> errors;  // each naming its line
  std::string hint = {};            // what may be behind the errors, when they are many
};

// Reads a weapon table in either form: a text that begins with '[' (after any white space) as a
// JSON list, with '{' as JSON Lines (one object a line), any other as CSV with the separator
// ('\0': found from the header). A UTF-8 byte order mark at the start is passed over; a text
// with a UTF-16 byte order mark is read as UTF-16. Text that is not UTF-8 is refused with the
// line it goes wrong on.
// Columns and keys that ignoredKey names are passed over. A zip file (as xlsx and ods are) or an
// old binary spreadsheet is refused as a spreadsheet to be saved as CSV.
RowsRead readTableRows(std::string_view text, char separator = '\0',
                       const std::vector<std::string>& ignored = {});

// The same for a text that is handed over: a UTF-16 text is freed once it is converted.
RowsRead readOwnedTableRows(std::string text, char separator = '\0',
                            const std::vector<std::string>& ignored = {});

// The text of UTF-16 with a byte order mark (either order) as UTF-8; nullopt when it has none
// or holds a lone surrogate, with `line` the line of the fault.
std::optional<std::string> utf8FromUtf16(std::string_view text, int& line);

}  // namespace table
