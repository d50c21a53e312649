/*
 * Checks how raw file text becomes table rows: the encoding is settled first, then the first
 * character that is not white space picks the JSON or the CSV reader. The faults tested here name
 * their line, and good JSON Lines rows are kept beside them.
 */
#include "table/table_rows.h"

#include <gtest/gtest.h>

namespace table {
namespace {

TEST(ImportTableRows, TellsJsonFromCsvByTheFirstCharacter) {
  struct Case {
    std::string text;
    RowCell::Kind kind;
  };
  // The UTF-16 texts are given their length of 20, as a string made from the literal alone would
  // end at the first zero byte. The literals are split before the 7 because \07 would be read as
  // one octal escape.
  const Case cases[] = {
      {"number\n7\n", RowCell::Kind::Bare},
      {"[{\"number\": 7}]", RowCell::Kind::Number},
      {" \r\n\t[{\"number\": 7}]", RowCell::Kind::Number},
      {"\xEF\xBB\xBFnumber\n7\n", RowCell::Kind::Bare},
      {"\xEF\xBB\xBF[{\"number\": 7}]", RowCell::Kind::Number},
      {"\n{\"number\": 7}\n\n", RowCell::Kind::Number},
      {std::string("\xFF\xFEn\0u\0m\0b\0e\0r\0\n\0"
                   "7\0\n\0",
                   20),
       RowCell::Kind::Bare},
      {std::string("\xFE\xFF\0n\0u\0m\0b\0e\0r\0\n\0"
                   "7\0\n",
                   20),
       RowCell::Kind::Bare},
  };
  for (const Case& c : cases) {
    RowsRead read = readTableRows(c.text);
    EXPECT_EQ(read.errors, std::vector<std::string>{}) << c.text;
    ASSERT_EQ(read.rows.size(), 1u) << c.text;
    EXPECT_EQ(read.rows[0].cells,
              (std::vector<std::pair<std::string, RowCell>>{{"number", {c.kind, "7"}}}))
        << c.text;
  }
}

TEST(ImportTableRows, RefusesUtf16WithoutAByteOrderMarkWithAHint) {
  for (const std::string& text :
       {std::string("n\0u\0m\0\n\0", 8), std::string("\0n\0u\0m\0\n", 8)}) {
    RowsRead read = readTableRows(text);
    EXPECT_EQ(read.errors, std::vector<std::string>{"line 1: this looks like UTF-16 without a byte "
                                                    "order mark: save the file as UTF-8, or as "
                                                    "UTF-16 with a byte order mark"});
    EXPECT_TRUE(read.rows.empty());
  }
}

TEST(ImportTableRows, ReadsJsonLinesLineByLine) {
  RowsRead read = readTableRows("{\"number\": 1}\n{\"number\": 2,}\n\n{\"number\": 4}\n");
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[1].line, 4);
  ASSERT_EQ(read.errors.size(), 1u);
  EXPECT_TRUE(read.errors[0].starts_with("line 2, column 14, weapon 2: not valid JSON"))
      << read.errors[0];
}

TEST(ImportTableRows, RefusesTextThatIsNotUtf8WithItsLine) {
  const std::string Latin1 = "number,weaponName\n1,Gesch\xFCtz\n";
  EXPECT_EQ(readTableRows(Latin1).errors,
            std::vector<std::string>{"line 2: not UTF-8 text; save the file as UTF-8"});
  const std::string LoneSurrogate("\xFF\xFEn\0\n\0\x00\xD8", 8);
  EXPECT_EQ(readTableRows(LoneSurrogate).errors,
            std::vector<std::string>{"line 2: broken UTF-16 text; save the file as UTF-8"});
}

}  // namespace
}  // namespace table
