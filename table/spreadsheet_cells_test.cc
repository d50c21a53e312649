/*
 * Runs cellOf over a table of fields, each with its quoting, column, separator and escape setting.
 * Neighbouring cases differ in few settings, to show which one decides: 2.000 is Ambiguous with
 * ';' but Bare with ',' or in a name column.
 */
#include "table/spreadsheet_cells.h"

#include <gtest/gtest.h>

namespace table {
namespace {

using Kind = RowCell::Kind;

TEST(SpreadsheetCells, ReadsEachCellAsItsFileMeansIt) {
  struct Case {
    const char* field;
    bool quoted, name;
    char separator;
    bool escapes;
    std::optional<RowCell> cell;
  };
  const Case cases[] = {
      {"", false, true, ',', false, std::nullopt},
      {"", true, true, ',', false, RowCell{Kind::Text, ""}},
      {"\"\"", true, true, ',', false, RowCell{Kind::Text, ""}},
      {"\"\"", false, false, ',', false, RowCell{Kind::Bare, "\"\""}},
      {"95,5", true, false, ',', false, RowCell{Kind::Text, "95,5"}},
      {"95,5", false, false, ';', false, RowCell{Kind::Bare, "95,5"}},
      {"2.000", false, false, ';', false, RowCell{Kind::Ambiguous, "2.000"}},
      {"-12.500", false, false, '\t', false, RowCell{Kind::Ambiguous, "-12.500"}},
      {"2.000", false, false, ',', false, RowCell{Kind::Bare, "2.000"}},
      {"2.00", false, false, ';', false, RowCell{Kind::Bare, "2.00"}},
      {"2.000", false, true, ';', false, RowCell{Kind::Bare, "2.000"}},
      {"a\\tb\\\\c\\x", false, true, '\t', true, RowCell{Kind::Bare, "a\tb\\c\\x"}},
  };
  for (const Case& each : cases) {
    CellRules rules{each.separator, each.escapes, {}};
    EXPECT_EQ(cellOf(each.field, each.quoted, each.name, rules), each.cell) << each.field;
  }
}

}  // namespace
}  // namespace table
