/*
 * Drives ConsoleScreen over a TextConsole and compares the stored glyphs, their colour bytes and
 * the tracked and visible cursors with what is expected. A screen test usually places the cursor,
 * writes, then reads the console back through the support helpers, whose row texts leave off
 * trailing blanks. The wrapping and scrolling cases rest on a screen of 80 columns and 25 rows.
 * The number layout is checked both on the screen and through numberText alone.
 */
#include "console/console_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace console {
namespace {

using platform::Cell;
using platform::CursorPosition;
using testing_support::rowAttributes;
using testing_support::rowText;
using testing_support::screenDifference;

// GoogleTest builds a new fixture for each test, so each one starts from a blank console and the
// default colour.
class ConsoleScreenTest : public ::testing::Test {
 protected:
  // The tracked and the visible cursor, which every operation leaves together.
  void expectCursor(int row, int column) {
    EXPECT_EQ(screen_.row(), row);
    EXPECT_EQ(screen_.column(), column);
    EXPECT_EQ(console_.cursor(), (CursorPosition{row, column}));
  }
  // The text goes out in the colour set last, so a test calls setColour before this. The cursor
  // stays just after the text.
  void writeAt(int row, int column, std::string_view text) {
    screen_.placeCursor(row, column);
    screen_.writeText(text);
  }

  // Must stay above screen_: members are initialised in declaration order, and screen_ keeps a
  // reference to this console.
  platform::TextConsole console_;
  ConsoleScreen screen_{console_};
};

TEST_F(ConsoleScreenTest, StartsInLightGreyWithLineWidth80) {
  EXPECT_EQ(screen_.attribute(), 0x07);
  EXPECT_EQ(screen_.lineWidth(), 80);
  expectCursor(0, 0);
}

TEST_F(ConsoleScreenTest, SetColourPacksTheLowFourBitsOfEach) {
  struct Case {
    std::int16_t foreground, background;
    TextAttribute attribute;
  };
  // Bits above the low four are dropped: 17 and 16 become 1 and 0, giving 0x01, and -1 becomes 15
  // in both places, giving 15 + 240 = 0xFF.
  const Case cases[] = {{11, 0, 0x0B}, {1, 15, 0xF1},  {15, 0, 0x0F}, {14, 0, 0x0E},
                        {7, 0, 0x07},  {17, 16, 0x01}, {-1, -1, 0xFF}};
  for (const Case& c : cases) {
    screen_.setColour(c.foreground, c.background);
    EXPECT_EQ(screen_.attribute(), c.attribute) << c.foreground << ", " << c.background;
  }
}

TEST_F(ConsoleScreenTest, ClearScreenBlanksInLightGreyAndKeepsTheColour) {
  screen_.setColour(1, 15);
  writeAt(12, 30, "warning");
  screen_.clearScreen();
  EXPECT_EQ(console_, platform::TextConsole{});
  EXPECT_EQ(screen_.attribute(), 0xF1);
  expectCursor(0, 0);
  screen_.writeText("A");
  EXPECT_EQ(console_.cell(0, 0), (Cell{'A', 0xF1}));
}

TEST_F(ConsoleScreenTest, SelectTextModeBlanksAndHomesTheCursor) {
  screen_.setColour(11, 0);
  writeAt(20, 5, "labels");
  screen_.selectTextMode();
  EXPECT_EQ(console_, platform::TextConsole{});
  EXPECT_EQ(screen_.lineWidth(), 80);
  EXPECT_EQ(screen_.attribute(), 0x0B);
  expectCursor(0, 0);
}

TEST_F(ConsoleScreenTest, PlaceCursorUsesTheLowEightBitsWithoutARangeCheck) {
  screen_.placeCursor(256 + 3, 512 + 7);
  expectCursor(3, 7);
  screen_.placeCursor(30, 100);
  expectCursor(30, 100);
  screen_.placeCursor(-1, -2);
  expectCursor(255, 254);
}

TEST_F(ConsoleScreenTest, WriteTextStoresInTheCurrentColourAndMovesBothCursors) {
  screen_.setColour(11, 0);
  writeAt(4, 10, "Name");
  expectCursor(4, 14);
  EXPECT_EQ(rowText(console_, 4), std::string(10, ' ') + "Name");
  std::vector<std::uint8_t> attributes = rowAttributes(console_, 4);
  EXPECT_EQ(std::vector<std::uint8_t>(attributes.begin() + 10, attributes.begin() + 14),
            std::vector<std::uint8_t>(4, 0x0B));
  EXPECT_EQ(attributes[9], 0x07);
  EXPECT_EQ(attributes[14], 0x07);
}

TEST_F(ConsoleScreenTest, WriteTextWrapsAfterTheLastColumn) {
  // 78 + 4 passes the line width, so the text is stored cell by cell: a and b fill columns 78 and
  // 79, c and d start row 4.
  writeAt(3, 78, "abcd");
  EXPECT_EQ(rowText(console_, 3), std::string(78, ' ') + "ab");
  EXPECT_EQ(rowText(console_, 4), "cd");
  expectCursor(4, 2);
}

TEST_F(ConsoleScreenTest, EightyCharactersFillTheRowAndANewlineSkipsTheNextOne) {
  // Written first to show that neither the wrap onto row 6 nor the newline leaving it clears that
  // row.
  writeAt(6, 0, "kept");
  std::string full;
  for (int i = 0; i < 80; ++i) full.push_back(static_cast<char>('0' + i % 10));
  writeAt(5, 0, full);
  EXPECT_EQ(rowText(console_, 5), full);
  expectCursor(6, 0);
  screen_.writeNewline();
  expectCursor(7, 0);
  EXPECT_EQ(rowText(console_, 6), "kept");
}

TEST_F(ConsoleScreenTest, ThreeCharactersFromTheEndOfRow24ScrollAfterTheSecond) {
  writeAt(0, 0, "lost");
  writeAt(1, 0, "top");
  // 0x30 differs from both the default 0x07 and the 0x0E set below, so the colour of the
  // scrolled-in row can be traced to this cell.
  console_.storeCell(24, 0, ' ', 0x30);
  screen_.setColour(14, 0);
  // After b the row would become 25, so the screen scrolls: "top" moves to row 0, "lost" drops
  // off, and c lands at column 0 of the new row 24.
  writeAt(24, 78, "abc");

  std::vector<std::string> expected(25);
  expected[0] = "top";
  expected[23] = std::string(78, ' ') + "ab";
  expected[24] = "c";
  EXPECT_EQ(screenDifference(console_, expected), "");
  EXPECT_EQ(console_.cell(24, 0), (Cell{'c', 0x0E}));
  // The row brought in by the scroll has the attribute row 24 started with.
  EXPECT_EQ(console_.cell(24, 1), (Cell{' ', 0x30}));
  EXPECT_EQ(console_.cell(23, 79), (Cell{'b', 0x0E}));
  expectCursor(24, 1);
}

TEST_F(ConsoleScreenTest, TextEndingInTheLastCellScrollsAtOnce) {
  writeAt(1, 0, "top");
  // 75 + 5 = 80, so storing z already scrolls, without waiting for another character, and row 24
  // is left blank.
  writeAt(24, 75, "vwxyz");
  std::vector<std::string> expected(25);
  expected[0] = "top";
  expected[23] = std::string(75, ' ') + "vwxyz";
  EXPECT_EQ(screenDifference(console_, expected), "");
  expectCursor(24, 0);
}

TEST_F(ConsoleScreenTest, WriteNewlineOnRow24Scrolls) {
  writeAt(1, 0, "top");
  writeAt(24, 0, "bottom");
  screen_.writeNewline();
  std::vector<std::string> expected(25);
  expected[0] = "top";
  expected[23] = "bottom";
  EXPECT_EQ(screenDifference(console_, expected), "");
  expectCursor(24, 0);
}

TEST_F(ConsoleScreenTest, WriteNewlineOnRow10MovesDownWithoutScrolling) {
  writeAt(10, 0, "line");
  platform::TextConsole before = console_;
  screen_.writeNewline();
  expectCursor(11, 0);
  // Equality takes in the cursor, so it is put back to (10, 4) and any difference left would come
  // from a scroll or a changed cell.
  console_.moveCursor(before.cursor().row, before.cursor().column);
  EXPECT_EQ(console_, before);
}

TEST_F(ConsoleScreenTest, ControlBytesAreStoredAsGlyphs) {
  screen_.setColour(15, 0);
  writeAt(8, 0, "a\r\a\t\nb\xFF");
  const std::uint8_t glyphs[] = {'a', 13, 7, 9, 10, 'b', 0xFF};
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(console_.cell(8, column), (Cell{glyphs[column], 0x0F})) << "column " << column;
  }
  expectCursor(8, 7);
  EXPECT_EQ(rowText(console_, 9), "");
}

TEST_F(ConsoleScreenTest, TextEndsAtItsFirstZeroByte) {
  // The length is given because a view built from the bare literal would already stop at the zero.
  writeAt(2, 0, std::string_view("ab\0cd", 5));
  EXPECT_EQ(rowText(console_, 2), "ab");
  expectCursor(2, 2);
}

TEST_F(ConsoleScreenTest, EmptyTextChangesNothingNotEvenTheVisibleCursor) {
  screen_.placeCursor(3, 4);
  // The two cursors are set apart on purpose: a write that got as far as moveCursor would pull the
  // visible one back to row 3.
  console_.moveCursor(10, 10);
  platform::TextConsole before = console_;
  for (std::string_view empty : {std::string_view(), std::string_view("\0x", 2)}) {
    screen_.writeText(empty);
    EXPECT_EQ(console_, before);
    EXPECT_EQ(screen_.row(), 3);
    EXPECT_EQ(screen_.column(), 4);
  }
}

TEST_F(ConsoleScreenTest, SyncCursorTakesTheVisibleCursor) {
  console_.moveCursor(7, 9);
  screen_.syncCursor();
  expectCursor(7, 9);
  screen_.writeText("x");
  EXPECT_EQ(console_.cell(7, 9).glyph, 'x');
}

TEST_F(ConsoleScreenTest, WriteNumberRightJustifiesInSixColumns) {
  struct Case {
    std::int16_t value;
    std::string row;
  };
  const Case cases[] = {{245, std::string(23, ' ') + "245"}, {-1, std::string(24, ' ') + "-1"}};
  for (const Case& c : cases) {
    screen_.clearScreen();
    screen_.setColour(11, 0);
    screen_.placeCursor(2, 20);
    screen_.writeNumber(c.value);
    EXPECT_EQ(rowText(console_, 2), c.row) << c.value;
    std::vector<std::uint8_t> attributes = rowAttributes(console_, 2);
    // The padding blanks are written too, so all six cells from column 20 take the colour, while
    // column 26 keeps 0x07.
    EXPECT_EQ(std::vector<std::uint8_t>(attributes.begin() + 20, attributes.begin() + 26),
              std::vector<std::uint8_t>(6, 0x0B));
    EXPECT_EQ(attributes[26], 0x07);
    expectCursor(2, 26);
  }
}

TEST(NumberTextTest, IsSixCharactersWithTheSignBeforeTheFirstDigit) {
  struct Case {
    std::int16_t value;
    const char* text;
  };
  // The sign goes to index 5 minus the digit count: 4 for -5, and 0 for -32768, whose five digits
  // leave no blank.
  const Case cases[] = {{0, "     0"},      {7, "     7"},    {245, "   245"},   {-1, "    -1"},
                        {-5, "    -5"},     {-10, "   -10"},  {32767, " 32767"}, {-32767, "-32767"},
                        {-32768, "-32768"}, {10000, " 10000"}};
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace console
