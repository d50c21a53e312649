#pragma once

#include <string>
#include <vector>

// Tables in Markdown, as forums and issue trackers show them.
namespace table {

// A table with a header row, a row of dashes, then one row per entry of `rows`. Characters that
// Markdown would read as markup in a cell (| \ * _ ` < > [ ] ~ &) are escaped with a backslash.
std::string markdownTable(const std::vector<std::string>& header,
                          const std::vector<std::vector<std::string>>& rows);

}  // namespace table
