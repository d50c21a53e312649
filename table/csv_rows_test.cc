#include "table/csv_rows.h"

#include <gtest/gtest.h>

#include "table/csv.h"
#include "table/row_check.h"
#include "table/row_keys.h"

namespace table {
namespace {

RowCell bare(std::string text) {
  return {RowCell::Kind::Bare, std::move(text)};
}

TEST(ImportCsvRows, NamesEachCellByItsColumn) {
  RowsRead read = rowsFromCsv("number,range,weaponName\n12,90,\"Pak, 40\"\n\n13,7,\n");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[0], (TableRow{2,
                                    {{"number", bare("12")},
                                     {"range", bare("90")},
                                     {"weaponName", {RowCell::Kind::Text, "Pak, 40"}}},
                                    ""}));
  EXPECT_EQ(read.rows[1].line, 4);
  EXPECT_EQ(read.rows[1].cells.size(), 2u);  // a blank cell gives nothing
}

TEST(ImportCsvRows, ARecordLongerOrShorterThanTheHeaderIsARowWithAFault) {
  RowsRead read = rowsFromCsv("number,range\n1,2,3\n4\n5,6,,,\n");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  ASSERT_EQ(read.rows.size(), 3u);
  EXPECT_EQ(read.rows[0].fault, "3 cells where the header has 2");
  EXPECT_EQ(read.rows[1].fault, "1 cell where the header has 2");  // cut short
  EXPECT_EQ(read.rows[1].line, 3);
  EXPECT_EQ(read.rows[2].fault, "");  // empty columns at the end, as spreadsheets write them
  EXPECT_EQ(read.rows[2].cells.size(), 2u);
}

// What spreadsheets write: other separators, empty columns and rows of separators alone.
TEST(ImportCsvRows, ReadsWhatSpreadsheetsWrite) {
  struct Case {
    std::string text;
    char separator;
  };
  const Case cases[] = {
      {"number;range;weaponName\n12;90;Pak, 40\n;;\n13;;\n", '\0'},
      {"number\trange\tweaponName\r\n12\t90\tPak, 40\r\n\t\t\r\n13\t\t\r\n", '\0'},
      {"number,range,weaponName,,\n12,90,\"Pak, 40\",,\n,,,,\n13,,,,\n", '\0'},
      {"number;range;weaponName\n12;90;Pak, 40\n13;;\n", ';'},
  };
  for (const Case& c : cases) {
    RowsRead read = rowsFromCsv(c.text, c.separator);
    EXPECT_EQ(read.errors, std::vector<std::string>{}) << c.text;
    ASSERT_EQ(read.rows.size(), 2u) << c.text;
    EXPECT_EQ(read.rows[0].cells.size(), 3u) << c.text;
    EXPECT_EQ(read.rows[0].cells[2].second.text, "Pak, 40") << c.text;
    EXPECT_EQ(read.rows[1].cells.size(), 1u) << c.text;
  }
}

// A last row without its line break is read as JSON Lines reads one.
TEST(ImportCsvRows, TakesALastRowWithoutALineBreak) {
  for (std::string text : {"number,range\n1,2\n3,4", "number,range\r\n1,2\r\n3,\"4\"",
                           "number,range\n1,2\n3,4\n", "number,range\n1,2\n3,4\n,,"}) {
    RowsRead read = rowsFromCsv(text);
    EXPECT_EQ(read.errors, std::vector<std::string>{}) << text;
    ASSERT_EQ(read.rows.size(), 2u) << text;
    EXPECT_EQ(read.rows[1].cells[1].second.text, "4") << text;
  }
}

// Quotes are syntax: a quoted number is the number; only a name's "" is an empty text, where
// any other column's "" is blank.
TEST(ImportCsvRows, AQuotedNumberIsTheNumber) {
  RowsRead read = rowsFromCsv("number,range,weaponName,old.weaponName\n\"12\",\"\",\"\",\"7\"\n");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].cells, (std::vector<std::pair<std::string, RowCell>>{
                                    {"number", bare("12")},
                                    {"weaponName", {RowCell::Kind::Text, ""}},
                                    {"old.weaponName", {RowCell::Kind::Text, "7"}}}));
}

// A European spreadsheet writes a decimal comma in files separated by ';' or tabs; 95,0 is then
// the whole number 95, and 95,5 no whole number. With commas as separators it is a text.
TEST(ImportCsvRows, ReadsADecimalCommaWhereTheSeparatorIsNone) {
  struct Case {
    std::string text;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"number;range\n1,0;95,0\n", {}},
      {"number\trange\n1\t95,00\n", {}},
      {"number;range\n1;95,5\n",
       {"line 2, weapon 1, range: expected a whole value from 0 to 255, found 95,5"}},
      {"number,range\n1,\"95,0\"\n",
       {"line 2, weapon 1, range: expected a whole value from 0 to 255, found \"95,0\""}},
  };
  for (const Case& c : cases) {
    RowsRead read = rowsFromCsv(c.text);
    ASSERT_EQ(read.errors, std::vector<std::string>{}) << c.text;
    CheckedRows checked = checkRows(read.rows);
    EXPECT_EQ(checked.errors, c.errors) << c.text;
    if (c.errors.empty()) {
      ASSERT_EQ(checked.weapons.size(), 1u) << c.text;
      EXPECT_EQ(checked.weapons[0].number, 1) << c.text;
      EXPECT_EQ(checked.weapons[0].fields[6], FieldValue(std::uint8_t{95})) << c.text;
    }
  }
}

// Faults of the whole file that have a common cause get a hint at the cure.
TEST(ImportCsvRows, HintsAtTheCureOfAFileThatCannotBeRead) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"number,range\r1,2\r",
       "line 1: line ends are carriage returns only (an old Mac format): save with LF or CRLF "
       "line ends"},
      {"number,range,,accuracy\n1,2,,3\n", "line 1: column 3 has no name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rowsFromCsv(c.text).errors, std::vector<std::string>{c.error}) << c.text;
  }
}

TEST(ImportCsvRows, RefusesAHeaderItCannotUse) {
  struct Case {
    std::string text;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"", {"no header line"}},
      {"range,accuracy\n1,2\n", {"line 1: no column number"}},
      {"number,rnage\n1,2\n",
       {"line 1: unknown column \"rnage\"", "line 1: " + knownColumnsNote()}},
      {"number,Range\n", {"line 1: unknown column \"Range\"", "line 1: " + knownColumnsNote()}},
      {"number,range,range\n", {"line 1: column range appears twice"}},
      {"number,,x\x1B\n",
       {"line 1: column 2 has no name", "line 1: unknown column \"x\\u001B\"",
        "line 1: " + knownColumnsNote()}},
      {"number,\"ra\"nge\n",
       {"line 1: expected a separator or the end of the line after a closing "
        "quote"}},
  };
  for (const Case& c : cases) {
    RowsRead read = rowsFromCsv(c.text);
    EXPECT_EQ(read.errors, c.errors) << c.text;
    EXPECT_TRUE(read.rows.empty()) << c.text;
  }
}

TEST(ImportCsvRows, KeepsTheRowsBeforeAFaultOfTheText) {
  RowsRead read = rowsFromCsv("number\n1\n2\n\"3\n");
  EXPECT_EQ(read.errors, std::vector<std::string>{"line 4: a quoted field that is never closed"});
  EXPECT_EQ(read.rows.size(), 2u);
}

// The header line comes on top of the records: a table of CsvRecordLimit records is read whole,
// one more is refused at the line that holds it.
TEST(ImportCsvRows, ReadsAsManyRecordsAsTheLimitBesideTheHeader) {
  for (std::size_t records : {CsvRecordLimit, CsvRecordLimit + 1}) {
    std::string text = "number,range\n";
    for (std::size_t record = 0; record < records; ++record) text += "1,2\n";
    RowsRead read = rowsFromCsv(text);
    bool tooMany = records > CsvRecordLimit;
    std::vector<std::string> errors;
    if (tooMany) {
      errors.push_back("line " + std::to_string(records + 1) + ": more than " +
                       std::to_string(CsvRecordLimit) + " records; a weapon table has 245");
    }
    EXPECT_EQ(read.errors, errors) << records;
    EXPECT_EQ(read.rows.size(), CsvRecordLimit) << records;
  }
}

}  // namespace
}  // namespace table
