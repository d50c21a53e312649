#pragma once

#include <string_view>

#include "table/table_rows.h"

namespace table {

// Reads a weapon table written as JSON: a list of objects, one per weapon, whose keys are
// "number" and field names. Each row is found by the line its '{' stands on and its index in
// the list. Faults: text that
// is not JSON (the reading stops there), a top level that is not a list; an element that is not
// an object is a row with a fault. Keys are not checked here.
RowsRead rowsFromJson(std::string_view text);

// Reads a weapon table written as JSON Lines, as `jq -c '.[]'` writes it: one object per line,
// blank lines passed over. Each line is read on its own, so a fault in one is told with its line
// and the others are still read.
RowsRead rowsFromJsonLines(std::string_view text);

}  // namespace table
