/*
 * Checks the cells and cursor of TextConsole in memory, with no terminal. The tests set up a
 * console with moveCursor and storeCell, act on it, mostly through teletype, and read it back by
 * cell, cursor, rowText and rowAttributes. Where nothing should change, the console is compared
 * whole with a copy or a fresh one, which covers the cells and the cursor together. Single steps
 * of the cursor come first, then the cases that scroll, whose expected rows are the old ones moved
 * up by one.
 */
#include "platform/text_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::rowAttributes;
using testing_support::rowText;

// Writes a text into row `row` from column 0 with storeCell, leaving the cursor alone.
void storeRow(TextConsole& console, int row, const std::string& text, std::uint8_t attribute) {
  // Text past column 79 would be dropped without a sign, as storeCell ignores positions off the
  // screen.
  for (int column = 0; column < static_cast<int>(text.size()); ++column) {
    console.storeCell(row, column, static_cast<std::uint8_t>(text[column]), attribute);
  }
}

TEST(TextConsoleTest, StartsBlankInLightGreyWithTheCursorHome) {
  TextConsole console;
  for (int row = 0; row < ScreenRows; ++row) {
    EXPECT_EQ(rowText(console, row), "") << "row " << row;
    EXPECT_EQ(rowAttributes(console, row), std::vector<std::uint8_t>(ScreenColumns, 0x07));
  }
  EXPECT_EQ(console.cursor(), (CursorPosition{0, 0}));
}

TEST(TextConsoleTest, StoreCellKeepsTheCursorAndIgnoresPositionsOffTheScreen) {
  TextConsole console;
  console.moveCursor(3, 4);
  console.storeCell(10, 20, 'A', 0x1E);
  // The last cell of the screen. The glyph 13 is stored like any other byte here; it is a carriage
  // return only to teletype.
  console.storeCell(24, 79, 13, 0x0B);
  EXPECT_EQ(console.cursor(), (CursorPosition{3, 4}));
  EXPECT_EQ(console.cell(10, 20), (Cell{'A', 0x1E}));
  EXPECT_EQ(console.cell(24, 79), (Cell{13, 0x0B}));

  TextConsole before = console;
  console.storeCell(25, 0, 'x', 0x0F);
  // Without the column check this would be index 0 * 80 + 80, the first cell of row 1: inside the
  // array, but the wrong cell.
  console.storeCell(0, 80, 'x', 0x0F);
  console.storeCell(-1, 0, 'x', 0x0F);
  EXPECT_EQ(console, before);
  EXPECT_EQ(console.cell(25, 0), (Cell{' ', 0x07}));
}

struct CursorCase {
  CursorPosition from;
  std::uint8_t character;
  CursorPosition to;
};

// The cases start on row 5, so even the wrap from column 79 just steps to row 6 and no row
// scrolls.
TEST(TextConsoleTest, TeletypeMovesTheCursorWithoutScrolling) {
  const CursorCase cases[] = {
      {{5, 10}, 13, {5, 0}},                            // carriage return
      {{5, 10}, 10, {6, 10}},                           // line feed keeps the column
      {{5, 10}, 'A', {5, 11}}, {{5, 79}, 'A', {6, 0}},  // wrap after the last column
      {{5, 10}, 8, {5, 9}},                             // backspace
      {{5, 0}, 8, {5, 0}},     {{5, 10}, 7, {5, 10}},   // the bell moves nothing
  };
  for (const CursorCase& c : cases) {
    TextConsole console;
    console.moveCursor(c.from.row, c.from.column);
    console.teletype(c.character);
    EXPECT_EQ(console.cursor(), c.to) << "character " << int{c.character};
  }
}

TEST(TextConsoleTest, TeletypeControlCharactersStoreNothing) {
  for (std::uint8_t character : {7, 8, 10, 13}) {
    TextConsole console;
    console.moveCursor(5, 10);
    TextConsole before = console;
    console.teletype(character);
    // Three of the four characters moved the cursor, and equality compares it too; putting it back
    // leaves only the cells to differ.
    console.moveCursor(5, 10);
    EXPECT_EQ(console, before) << "character " << int{character};
  }
}

TEST(TextConsoleTest, TeletypePrintableKeepsTheAttributeOfTheCell) {
  TextConsole console;
  console.storeCell(2, 3, 'x', 0x1E);
  console.moveCursor(2, 3);
  console.teletype('?');
  // Lands on column 4, where the first character left the cursor. That cell was not set, so it
  // keeps the blank attribute 0x07.
  console.teletype(0x84);
  EXPECT_EQ(console.cell(2, 3), (Cell{'?', 0x1E}));
  EXPECT_EQ(console.cell(2, 4), (Cell{0x84, 0x07}));
}

TEST(TextConsoleTest, LineFeedOnTheLastRowScrollsInARowOfTheAttributeAtItsStart) {
  TextConsole console;
  storeRow(console, 0, "lost", 0x07);
  storeRow(console, 1, "first", 0x0B);
  storeRow(console, 24, "last", 0x4F);
  // An attribute other than the 0x4F of column 0, so that a new row filled from the last column
  // would be noticed.
  console.storeCell(24, 79, 'e', 0x0E);
  console.moveCursor(24, 7);
  console.teletype(10);

  EXPECT_EQ(console.cursor(), (CursorPosition{24, 7}));
  EXPECT_EQ(rowText(console, 0), "first");
  EXPECT_EQ(rowAttributes(console, 0)[0], 0x0B);
  // The old row 24: 4 letters in columns 0 to 3, 75 blanks in columns 4 to 78 and the 'e' in
  // column 79, 80 in all.
  EXPECT_EQ(rowText(console, 23), "last" + std::string(75, ' ') + "e");
  EXPECT_EQ(rowText(console, 24), "");
  EXPECT_EQ(rowAttributes(console, 24), std::vector<std::uint8_t>(ScreenColumns, 0x4F));
}

TEST(TextConsoleTest, PrintableInTheLastCellWrapsAndScrolls) {
  TextConsole console;
  storeRow(console, 0, "lost", 0x07);
  console.storeCell(24, 0, ' ', 0x30);
  console.moveCursor(24, 79);
  console.teletype('z');

  EXPECT_EQ(console.cursor(), (CursorPosition{24, 0}));
  EXPECT_EQ(rowText(console, 0), "");
  // The character is stored on row 24 before the wrap scrolls, so it ends on row 23, with the
  // attribute its cell had.
  EXPECT_EQ(console.cell(23, 79), (Cell{'z', 0x07}));
  EXPECT_EQ(rowAttributes(console, 24), std::vector<std::uint8_t>(ScreenColumns, 0x30));
}

TEST(TextConsoleTest, BlankAllAndTextModeClearEveryCellAndHomeTheCursor) {
  TextConsole fresh;
  for (bool textMode : {false, true}) {
    TextConsole console;
    storeRow(console, 12, "text", 0xF1);
    console.moveCursor(12, 4);
    textMode ? console.setTextMode() : console.blankAll();
    EXPECT_EQ(console, fresh);
  }
}

}  // namespace
}  // namespace platform
