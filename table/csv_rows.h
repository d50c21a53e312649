#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table/table_rows.h"

namespace table {

// Reads a weapon table written as CSV: a header record naming the columns ("number", the field
// names of WeaponFields and old.FIELD for their old values, each at most once), then one record
// per weapon. Fields are separated by the separator, or when it is '\0' by the first of ',',
// ';' and tab that the header line holds (',' when it holds none). Blank cells, and the cells a
// record leaves out at its end, give nothing; a quoted empty cell is an empty text. Rows of
// nothing but separators are passed over. Faults: a header with an unknown or repeated column or
// without "number", the CSV faults of parseCsv; a record with more fields than the header is a
// row with a fault.
RowsRead rowsFromCsv(std::string_view text, char separator = '\0',
                     const std::vector<std::string>& ignored = {});

}  // namespace table
