#pragma once

#include <string_view>

#include "table/table_rows.h"

namespace table {

// Reads a weapon table written as CSV: a header record naming the columns ("number" and field
// names of WeaponFields, each at most once), then one record per weapon with as many fields as
// the header. Empty lines are passed over. Faults: a header with an unknown or repeated column
// or without "number", the CSV faults of parseCsv; a record of another length than the header
// is a row with a fault.
RowsRead rowsFromCsv(std::string_view text);

}  // namespace table
