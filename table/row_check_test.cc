/*
 * Feeds hand-built rows to checkRows and compares what comes back: the weapons and byte changes
 * taken, and the errors with their order. No file is parsed; a row is a line number, its cells and
 * a text that is empty unless the row itself could not be read. Most messages are compared word
 * for word, so a new wording in checkRows has to be matched here. The tests go from rows that
 * pass, through single faults and faults spread over several rows, to raw byte changes and numbers
 * with exponents.
 */
#include "table/row_check.h"

#include <gtest/gtest.h>

namespace table {
namespace {

using Kind = RowCell::Kind;
using Cells = std::vector<std::pair<std::string, RowCell>>;

// One kind serves both numbers and names: bare("12") is read as a number under "number", while
// bare("Geschütz ☺") is a text under "weaponName". The column decides, not the cell.
RowCell bare(std::string text) {
  return {Kind::Bare, std::move(text)};
}

// The second row puts unknownC before number, so the order of keys within a row must not matter.
// It also uses the upper bounds 245 and 255, which still pass.
TEST(ImportCheck, TakesARowThatGivesSomeFields) {
  CheckedRows checked = checkRows({
      {3, {{"number", bare("12")}, {"range", bare("90")}, {"weaponName", bare("Geschütz ☺")}}, ""},
      {4,
       {{"unknownC", {Kind::Number, "0"}},
        {"number", {Kind::Number, "245"}},
        {"weaponName", {Kind::Text, ""}},
        {"apValue", bare("255")}},
       ""},
  });
  EXPECT_EQ(checked.errors, std::vector<std::string>{});
  // The empty braces leave all fields at nullopt, and old keeps its default. As the comparison
  // covers every member, the test also fails if a field that was not given gets a value.
  WeaponUpdate first{3, 12, {}};
  // The name is expected in code page 437, not UTF-8: ü becomes the one byte 0x81 and ☺ the byte
  // 0x01. The t after \x81 is no hex digit, so the escape ends there.
  first.fields[0] = FieldValue(std::string("Gesch\x81tz \x01"));
  // The index is the field's place in WeaponFields: 0 is weaponName, 3 apValue, 6 range and 11
  // unknownC. Reordering that table changes the indexes used here.
  first.fields[6] = FieldValue(std::uint8_t{90});
  WeaponUpdate second{4, 245, {}};
  // An empty text cell is a name that was given and is empty, so fields[0] holds an empty string
  // and not nullopt, which would mean that the name was left out.
  second.fields[0] = FieldValue(std::string());
  second.fields[3] = FieldValue(std::uint8_t{255});
  second.fields[11] = FieldValue(std::uint8_t{0});
  EXPECT_EQ(checked.weapons, (std::vector<WeaponUpdate>{first, second}));
}

// Each row holds one fault, which is the only error it gives.
TEST(ImportCheck, NamesTheLineAndTheFieldOfEachFault) {
  struct Case {
    Cells cells;
    std::string error;
  };
  // While the number is missing or bad, a message names the line alone; once it is good, "weapon
  // 1" follows. The long row of nines does not fit a 64-bit integer, yet the message repeats it
  // digit for digit, so it must come from the cell's text. "Kampfwagenkanone" has 16 characters,
  // one over the limit, and the byte 0xFF cannot occur in valid UTF-8.
  const Case cases[] = {
      {{{"range", bare("1")}}, "line 7, number: missing"},
      {{{"number", bare("0")}}, "line 7, number: expected a weapon number from 1 to 245, found 0"},
      {{{"number", bare("246")}},
       "line 7, number: expected a weapon number from 1 to 245, found 246"},
      {{{"number", bare("-1")}},
       "line 7, number: expected a weapon number from 1 to 245, found -1"},
      {{{"number", bare("")}},
       "line 7, number: expected a weapon number from 1 to 245, found an empty field"},
      {{{"number", bare(" 5")}},
       "line 7, number: expected a weapon number from 1 to 245, found \" 5\""},
      {{{"number", bare("5x")}},
       "line 7, number: expected a weapon number from 1 to 245, found \"5x\""},
      {{{"number", {Kind::Text, "5"}}},
       "line 7, number: expected a weapon number from 1 to 245, found \"5\", a quoted number: "
       "write it without quotes"},
      {{{"number", {Kind::Other, "5.5"}}},
       "line 7, number: expected a weapon number from 1 to 245, found 5.5"},
      {{{"number", bare("1")}, {"range", bare("256")}},
       "line 7, weapon 1, range: expected a whole value from 0 to 255, found 256"},
      {{{"number", bare("1")}, {"accuracy", bare("99999999999999999999999")}},
       "line 7, weapon 1, accuracy: expected a whole value from 0 to 255, found "
       "99999999999999999999999"},
      {{{"number", bare("1")}, {"heValue", bare("+5")}},
       "line 7, weapon 1, heValue: expected a whole value from 0 to 255, found \"+5\""},
      {{{"number", bare("1")}, {"heValue", {Kind::Other, "null"}}},
       "line 7, weapon 1, heValue: expected a whole value from 0 to 255, found null"},
      {{{"number", bare("1")}, {"unknownA", {Kind::Text, "12"}}},
       "line 7, weapon 1, unknownA: expected a whole value from 0 to 255, found \"12\", a quoted "
       "number: write it without quotes"},
      {{{"number", bare("1")}, {"weaponName", bare("Kampfwagenkanone")}},
       "line 7, weapon 1, weaponName: 16 characters, more than the 15 of a name"},
      {{{"number", bare("1")}, {"weaponName", bare("5 €")}},
       "line 7, weapon 1, weaponName: U+20AC is not in code page 437"},
      {{{"number", bare("1")}, {"weaponName", bare("\xFF")}},
       "line 7, weapon 1, weaponName: not valid UTF-8"},
      {{{"number", bare("1")}, {"weaponName", {Kind::Number, "40"}}},
       "line 7, weapon 1, weaponName: expected a text, found 40"},
      {{{"number", bare("1")}, {"rnage", bare("1")}}, "line 7, weapon 1: unknown field \"rnage\""},
      {{{"number", bare("1")}, {"range", bare("1")}, {"range", bare("2")}},
       "line 7, weapon 1, range: given twice"},
      {{{"number", bare("1")}, {"number", bare("1")}}, "line 7, weapon 1, number: given twice"},
  };
  for (const Case& c : cases) {
    CheckedRows checked = checkRows({{7, c.cells, ""}});
    EXPECT_EQ(checked.errors, std::vector<std::string>{c.error}) << c.error;
    // A fault holds back the whole row: range 256 for weapon 1 gives no update with the other
    // fields, but no update at all.
    EXPECT_TRUE(checked.weapons.empty()) << c.error;
  }
}

TEST(ImportCheck, ChecksEveryRowAndEveryField) {
  CheckedRows checked = checkRows({
      {2, {{"number", bare("5")}, {"range", bare("300")}, {"accuracy", bare("x")}}, ""},
      {3, {}, "a weapon must be an object { }"},
      {4, {{"number", bare("6")}}, ""},
      {5, {{"number", bare("5")}}, ""},
  });
  EXPECT_EQ(checked.errors, (std::vector<std::string>{
                                "line 2, weapon 5, range: expected a whole value from 0 to 255, "
                                "found 300",
                                "line 2, weapon 5, accuracy: expected a whole value from 0 to "
                                "255, found \"x\"",
                                "line 3: a weapon must be an object { }",
                                "line 5, number: weapon 5 is also on line 2",
                            }));
  // ASSERT ends the test when the count is wrong, so that weapons[0] is not read from an empty
  // vector.
  ASSERT_EQ(checked.weapons.size(), 1u);
  EXPECT_EQ(checked.weapons[0].number, 6);
}

}  // namespace
}  // namespace table

namespace table {
namespace {

// The second row takes the highest offset, 6999, and the lowest byte value, 0, and gives no
// old.byte, so its old value is nullopt. In the first, 113 is the new value at offset 20 and 117
// the old one.
TEST(ImportCheck, TakesRawByteChangesByTheirOffset) {
  CheckedRows checked = checkRows({
      {2, {{"offset", bare("20")}, {"byte", bare("113")}, {"old.byte", bare("117")}}, ""},
      {3, {{"offset", {Kind::Number, "6999"}}, {"byte", {Kind::Number, "0"}}}, ""},
  });
  EXPECT_EQ(checked.errors, std::vector<std::string>{});
  EXPECT_EQ(checked.bytes,
            (std::vector<ByteUpdate>{{2, 20, 113, 117}, {3, 6999, 0, std::nullopt}}));
  // A row is either a byte change or a weapon's fields. Mixing them is a fault both ways: range
  // beside an offset, and byte beside a number.
  const std::vector<std::pair<Cells, std::string>> faults = {
      {{{"offset", bare("7000")}, {"byte", bare("1")}},
       "line 5, offset: expected a table offset from 0 to 6999, found 7000"},
      {{{"offset", bare("1")}}, "line 5, offset 1, byte: missing"},
      {{{"offset", bare("1")}, {"byte", bare("1")}, {"range", bare("2")}},
       "line 5, offset 1, range: a row with an offset changes one table byte and gives no weapon "
       "or field"},
      {{{"number", bare("1")}, {"byte", bare("1")}},
       "line 5, weapon 1, byte: a raw byte change needs an offset, and then no weapon number"},
  };
  for (const auto& [cells, fault] : faults) {
    EXPECT_EQ(checkRows({{5, cells, ""}}).errors, std::vector<std::string>{fault});
  }
  // The values 1 and 2 differ, but it is the repeated offset that counts. The first row keeps
  // offset 1, and the error falls on the later line and names the earlier one.
  CheckedRows twice = checkRows({{5, {{"offset", bare("1")}, {"byte", bare("1")}}, ""},
                                 {6, {{"offset", bare("1")}, {"byte", bare("2")}}, ""}});
  EXPECT_EQ(twice.errors,
            std::vector<std::string>{"line 6, offset 1, offset: offset 1 is also on line 5"});
}

// Numbers such as 5e1 are passed as Kind::Other, the kind that null and 5.5 have in the cases
// above, so the text itself must decide whether it is a whole value.
TEST(ImportCheck, TakesJsonExponentsOfWholeValuesOnly) {
  for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
           {"5e1", 50}, {"2.55E2", 255}, {"1e0", 1}, {"0e5", 0}}) {
    CheckedRows checked =
        checkRows({{1, {{"number", bare("1")}, {"range", {Kind::Other, text}}}, ""}});
    // Stops the test before weapons[0] is read, since a refused row gives no weapon.
    ASSERT_EQ(checked.errors, std::vector<std::string>{}) << text;
    EXPECT_EQ(checked.weapons[0].fields[6], FieldValue(static_cast<std::uint8_t>(value))) << text;
  }
  // 5.5e0 is not whole and 1e3 is 1000, above 255. 1e400 is too large for a double, and 1e-400 too
  // small, so it must not pass as 0. JSON allows neither the hexadecimal 0x1e nor a leading plus.
  for (std::string text : {"5.5e0", "1e3", "1e400", "1e-400", "0x1e", "+5e1"}) {
    EXPECT_EQ(
        checkRows({{1, {{"number", bare("1")}, {"range", {Kind::Other, text}}}, ""}}).errors.size(),
        1u)
        << text;
  }
}

}  // namespace
}  // namespace table
