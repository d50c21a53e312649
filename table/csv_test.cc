/*
 * Pins the exact text csvField writes, what parseCsv makes of good and faulty input, and that a
 * record written by csvRecord is read back unchanged. The table-driven tests use EXPECT with the
 * case's text as the message, so one failing case names itself and the rest still run. Records are
 * compared by line and fields alone, so the expected ones leave out the quoted flags and the
 * width.
 */
#include "table/csv.h"

#include <gtest/gtest.h>

namespace table {
namespace {

TEST(CsvField, QuotesOnlyWhatWouldOtherwiseBeReadDifferently) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"88mm Flak", "88mm Flak"},   {"", ""},
      {"a,b", "\"a,b\""},           {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},           {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""}, {" lead", "\" lead\""},
      {"trail ", "\"trail \""},     {"in side", "in side"},
      {"Geschütz", "Geschütz"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.written) << c.text;
}

TEST(CsvParse, ReadsRecordsWithTheLineEachBeginsOn) {
  struct Case {
    std::string text;
    std::vector<CsvRecord> records;
  };
  // Only unquoted empties at the end are dropped: "a,,b,," keeps the one between a and b, while
  // the quoted field of "\"\"," survives as one empty field.
  const Case cases[] = {
      {"", {}},
      {"a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"a,b\r\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
      {"a\n\nb\n", {{1, {"a"}}, {3, {"b"}}}},
      {",,\n", {}},
      {"a,,b,,\n\"\",\n", {{1, {"a", "", "b"}}, {2, {""}}}},
      {"\"a,b\",\"say \"\"hi\"\"\",\"\"\n", {{1, {"a,b", "say \"hi\"", ""}}}},
      {"\"two\nlines\",x\nnext\n", {{1, {"two\nlines", "x"}}, {3, {"next"}}}},
      {"\"cr\r\nlf\"\n", {{1, {"cr\r\nlf"}}}},
      {" spaced , out \n", {{1, {" spaced ", " out "}}}},
  };
  for (const Case& c : cases) {
    CsvRead read = parseCsv(c.text);
    EXPECT_EQ(read.error, "") << c.text;
    EXPECT_EQ(read.records, c.records) << c.text;
  }
}

TEST(CsvParse, StopsAtAFaultAndNamesItsLine) {
  struct Case {
    std::string text;
    std::string error;
    std::size_t recordsBefore;
  };
  // A quoted field never closed is reported at the line that opens it, here 2, not where the text
  // ends.
  const Case cases[] = {
      {"a\nb\"c\n", "line 2: a quote inside a field that does not begin with one", 1},
      {"a\n\"b\"c\n", "line 2: expected a separator or the end of the line after a closing quote",
       1},
      {"a\n\"b\n\nc\n", "line 2: a quoted field that is never closed", 1},
      {"a\nb\rc\n", "line 2: a carriage return outside quotes", 1},
      {"a\nb\r", "line 2: a carriage return outside quotes", 1},
      {"\"x\ny\"\n\"\"z",
       "line 3: expected a separator or the end of the line after a closing quote", 1},
  };
  for (const Case& c : cases) {
    CsvRead read = parseCsv(c.text);
    EXPECT_EQ(read.error, c.error) << c.text;
    EXPECT_EQ(read.records.size(), c.recordsBefore) << c.text;
  }
}

TEST(CsvParse, ReadsBackWhatCsvRecordWrites) {
  std::vector<std::string> fields = {"", " a ", "b,c", "\"", "d\ne", "f\r\ng", "plain", "ü☺"};
  std::string text = csvRecord(fields) + csvRecord({"last"});
  CsvRead read = parseCsv(text);
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].fields, fields);
  EXPECT_EQ(read.records[1], (CsvRecord{4, {"last"}}));
}

}  // namespace
}  // namespace table
