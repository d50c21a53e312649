#include "table/table_rows.h"

#include <gtest/gtest.h>

namespace table {
namespace {

TEST(ImportTableRows, TellsJsonFromCsvByTheFirstCharacter) {
  struct Case {
    std::string text;
    RowCell::Kind kind;
  };
  const Case cases[] = {
      {"number\n7\n", RowCell::Kind::Bare},
      {"[{\"number\": 7}]", RowCell::Kind::Number},
      {" \r\n\t[{\"number\": 7}]", RowCell::Kind::Number},
      {"\xEF\xBB\xBFnumber\n7\n", RowCell::Kind::Bare},
      {"\xEF\xBB\xBF[{\"number\": 7}]", RowCell::Kind::Number},
  };
  for (const Case& c : cases) {
    RowsRead read = readTableRows(c.text);
    EXPECT_EQ(read.errors, std::vector<std::string>{}) << c.text;
    ASSERT_EQ(read.rows.size(), 1u) << c.text;
    EXPECT_EQ(read.rows[0].cells,
              (std::vector<std::pair<std::string, RowCell>>{{"number", {c.kind, "7"}}}))
        << c.text;
  }
  EXPECT_EQ(readTableRows("{}").errors,
            std::vector<std::string>{"line 1: expected a list of weapons in [ ]"});
}

}  // namespace
}  // namespace table
