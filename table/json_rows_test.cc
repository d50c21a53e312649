/*
 * Feeds short JSON texts to rowsFromJson, and one line to rowsFromJsonLines, and compares the rows
 * and errors that come back. A fault of the text as a whole lands in `errors`, while an element of
 * the wrong kind stays a row that carries its own fault, so the tests look at both places. The
 * last test builds inputs that pass a bound and checks the message that ends the reading.
 */
#include "table/json_rows.h"

#include <gtest/gtest.h>

namespace table {
namespace {

RowCell cell(RowCell::Kind kind, std::string text) {
  return {kind, std::move(text)};
}

TEST(ImportJsonRows, FindsEachWeaponByTheLineOfItsBrace) {
  RowsRead read = rowsFromJson(
      "[\n"
      "  {\"number\": 12, \"weaponName\": \"Pak 40\"},\n"
      "\n"
      "  {\n"
      "    \"number\": 13,\n"
      "    \"range\": 90\n"
      "  }, {\"number\": 14}\n"
      "]\n");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  ASSERT_EQ(read.rows.size(), 3u);
  EXPECT_EQ(read.rows[0], (TableRow{2,
                                    {{"number", cell(RowCell::Kind::Number, "12")},
                                     {"weaponName", cell(RowCell::Kind::Text, "Pak 40")}},
                                    "",
                                    0}));
  EXPECT_EQ(read.rows[1].line, 4);
  EXPECT_EQ(read.rows[2].line, 7);
  // The index counts from 0, so the third weapon has 2.
  EXPECT_EQ(read.rows[2].index, 2);
}

TEST(ImportJsonRows, KeepsEveryKindOfValueForTheCheck) {
  // Only -3 comes back as a Number. 2.5 and 1e2 keep their spelling but are Other, even though 1e2
  // is the whole number 100. The second "a" is a cell of its own and does not replace the first.
  RowsRead read = rowsFromJson(
      "[{\"a\": -3, \"b\": 2.5, \"c\": true, \"d\": null, \"e\": {\"x\": 1}, \"f\": [1, 2],"
      " \"g\": \"\\u263A\", \"a\": 1e2}]");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  ASSERT_EQ(read.rows.size(), 1u);
  // The comparison depends on order: cells stand as their keys do in the text, and the nested "x"
  // adds none.
  const std::vector<std::pair<std::string, RowCell>> cells = {
      {"a", cell(RowCell::Kind::Number, "-3")},       {"b", cell(RowCell::Kind::Other, "2.5")},
      {"c", cell(RowCell::Kind::Other, "true")},  // "d": null leaves its field as it is
      {"e", cell(RowCell::Kind::Other, "an object")}, {"f", cell(RowCell::Kind::Other, "a list")},
      {"g", cell(RowCell::Kind::Text, "☺")},          {"a", cell(RowCell::Kind::Other, "1e2")},
  };
  EXPECT_EQ(read.rows[0].cells, cells);
}

TEST(ImportJsonRows, AnElementThatIsNoObjectIsARowWithAFault) {
  // The object inside the inner list must not become a row. Both faulty elements still use up a
  // line and an index.
  RowsRead read = rowsFromJson("[\n 5,\n [ {\"number\": 1} ],\n {\"number\": 2}\n]");
  EXPECT_EQ(read.errors, std::vector<std::string>{});
  ASSERT_EQ(read.rows.size(), 3u);
  EXPECT_EQ(read.rows[0], (TableRow{2, {}, "a weapon must be an object { }", 0}));
  EXPECT_EQ(read.rows[1], (TableRow{3, {}, "a weapon must be an object { }", 1}));
  EXPECT_EQ(read.rows[2].line, 4);
}

TEST(ImportJsonRows, RefusesTextThatIsNoListOfWeapons) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A column points at the last character of the unexpected token: "accuracy" spans columns 42 to
  // 51, hence 51. The weapon in a message counts from 1, unlike a row's index, and is left out
  // once the list has closed.
  const Case cases[] = {
      {"{\"number\": 1}", "line 1: expected a list of weapons in [ ]"},
      {"\n\"weapons\"", "line 2: expected a list of weapons in [ ]"},
      {"",
       "line 1, column 1: not valid JSON (unexpected end of input; expected '[', '{', or a "
       "literal)"},
      {"[\n{\"number\": 1,}\n]",
       "line 2, column 14, weapon 1: not valid JSON (unexpected '}'; expected string literal)"},
      {"[{\"number\": 1}, {\"number\": 2, \"range\": 9 \"accuracy\": 1}]",
       "line 1, column 51, weapon 2: not valid JSON (unexpected string literal; expected '}')"},
      {"[] []", "line 1, column 4: not valid JSON (unexpected '['; expected end of input)"},
  };
  for (const Case& c : cases) {
    RowsRead read = rowsFromJson(c.text);
    EXPECT_EQ(read.errors, std::vector<std::string>{c.error}) << c.text;
  }
}

}  // namespace
}  // namespace table

namespace table {
namespace {

// Inputs that would each take far more memory than their size stop at a bound of the reader.
TEST(ImportJsonRows, StopsAtItsBounds) {
  // With "number" these are 66 keys, two over the bound of 64.
  std::string keys = "[{\"number\":1";
  for (int key = 0; key < 65; ++key) keys += ",\"#" + std::to_string(key) + "\":0";
  // One 0 and then 1000 more make 1001 elements, one over the bound.
  std::string numbers = "[0";
  for (int element = 0; element < 1000; ++element) numbers += ",0";
  // The other cases go one past their bounds: 65 brackets against 64, and 65537 bytes against
  // 65536, tried in a string and in a number.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {keys + "}]", "line 1: more than 64 keys in one weapon"},
      {numbers + "]", "line 1: more than 1000 weapons; a weapon table has 245"},
      {std::string(65, '[') + std::string(65, ']'),
       "line 1: lists and objects nested more than 64 deep"},
      {"[{\"number\":1,\n\"weaponName\":\"" + std::string(65537, 'a') + "\"}]",
       "line 2: a value or key of more than 65536 bytes; no weapon table holds one"},
      {"[{\"number\":" + std::string(65537, '1') + "}]",
       "line 1: a value or key of more than 65536 bytes; no weapon table holds one"},
  };
  for (const auto& [text, error] : cases) {
    RowsRead read = rowsFromJson(text);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no error
    // came.
    ASSERT_FALSE(read.errors.empty()) << error;
    EXPECT_EQ(read.errors.back(), error);
    EXPECT_LE(read.rows.size(), 1000u);
  }
  // Dropping the '[' leaves a bare object, which is what a line of JSON Lines holds.
  EXPECT_EQ(rowsFromJsonLines(keys.substr(1) + "}\n").errors,
            std::vector<std::string>{"line 1: more than 64 keys in one weapon"});
}

}  // namespace
}  // namespace table
