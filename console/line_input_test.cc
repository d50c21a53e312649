/*
 * Plays scripted keys through LineInput and compares what it returns with the row texts, the
 * visible cursor and the cursor ConsoleScreen tracks. Keys are queued before the read starts,
 * because a read that outlives its script throws ScriptEnded. The later tests call the two parsers
 * directly with tables of accepted and refused texts, so digit and range limits are checked
 * without a console.
 */
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace console {
namespace {

using platform::Cell;
using platform::characterKey;
using platform::CursorPosition;
using testing_support::BreakKeyPressed;
using testing_support::rowText;
using testing_support::screenDifference;
using testing_support::ScriptedKeyboard;
using testing_support::ScriptEnded;

// Ctrl+C arrives as ASCII control code 3, just as 8 below is Backspace and 27 is Esc.
constexpr platform::KeyEvent CtrlC = characterKey(3);

class LineInputTest : public ::testing::Test {
 protected:
  // Writes a prompt line the way the editor does: text, then newline.
  void prompt(int row, std::string_view text) {
    // The newline leaves the cursor at column 0 of the next row, so a prompt on row 10 puts the
    // "?" on row 11.
    screen_.placeCursor(row, 0);
    screen_.writeText(text);
    screen_.writeNewline();
  }
  // Checks the position ConsoleScreen keeps for itself; it can differ from console_.cursor() until
  // a read ends with syncCursor.
  void expectTracked(int row, int column) {
    EXPECT_EQ(screen_.row(), row);
    EXPECT_EQ(screen_.column(), column);
  }

  // The declaration order matters: screen_ is built from console_, and input_ keeps references to
  // screen_ and keyboard_, so those must be constructed first and destroyed last.
  platform::TextConsole console_;
  ScriptedKeyboard keyboard_;
  ConsoleScreen screen_{console_};
  LineInput input_{screen_, keyboard_};
};

TEST_F(LineInputTest, ReadTextGivesTheLineAsTypedAndSyncsTheCursor) {
  prompt(10, "Enter new name:");
  keyboard_.type(" Tiger  \r");
  EXPECT_EQ(input_.readText(), " Tiger  ");
  // rowText leaves out trailing blanks, so only the returned string shows that the two typed
  // spaces survive.
  EXPECT_EQ(rowText(console_, 11), "? Tiger");
  expectTracked(12, 0);
  EXPECT_EQ(console_.cursor(), (CursorPosition{12, 0}));
}

TEST_F(LineInputTest, ReadTextOfEnterAloneIsEmpty) {
  keyboard_.type("\r");
  // An empty line is a value, distinct from the nullopt that Esc gives.
  EXPECT_EQ(input_.readText(), "");
  EXPECT_EQ(rowText(console_, 0), "?");
  expectTracked(1, 0);
}

TEST_F(LineInputTest, ReadTextHoldsSeventyNineCharacters) {
  // The eightieth "w" is refused with the single beep, and Enter still ends the line.
  keyboard_.type(std::string(80, 'w') + "\r");
  EXPECT_EQ(input_.readText(), std::string(79, 'w'));
  EXPECT_EQ(keyboard_.beeps, 1);
  EXPECT_EQ(rowText(console_, 0), "?" + std::string(79, 'w'));
  // "?" and 79 characters fill the row; the wrap and the line feed leave a blank row between.
  expectTracked(2, 0);
}

TEST_F(LineInputTest, ReadTextHonoursBackspace) {
  keyboard_.type("Shermxn");
  // The two Backspaces take off "n" and "x", leaving "Sherm" for the "an" that follows.
  keyboard_.type({characterKey(8), characterKey(8)});
  keyboard_.type("an\r");
  EXPECT_EQ(input_.readText(), "Sherman");
  EXPECT_EQ(rowText(console_, 0), "?Sherman");
}

TEST_F(LineInputTest, KeysTypedBeforeTheReadAreThrownAway) {
  // These keys are already waiting when the read starts. If they were kept, the line would be
  // "995", which parseInt16 accepts too, so the result would be wrong without any refusal.
  keyboard_.typeAhead("99");
  keyboard_.type("5\r");
  EXPECT_EQ(input_.readInt16(), 5);
  EXPECT_EQ(keyboard_.discarded, 2);
  EXPECT_EQ(rowText(console_, 0), "?5");
}

TEST_F(LineInputTest, QuestionMarkKeepsTheCellAttributeAndTheTrackedCursor) {
  screen_.setColour(11, 0);
  // The cleared cells hold attribute 0x07 although colour 11 is set, while writeText stores 0x0B;
  // row 23 thus gets both kinds for the read to preserve.
  screen_.clearScreen();
  prompt(22, "Enter new range:");
  screen_.placeCursor(23, 3);
  screen_.writeText("old");
  // Back at column 0, "?90" fills columns 0 to 2 and stops just short of "old".
  screen_.placeCursor(23, 0);
  keyboard_.type("90\r");
  EXPECT_EQ(input_.readInt16(), 90);
  EXPECT_EQ(rowText(console_, 23), "?90old");
  // The "?" and the first digit land on cleared cells, the second digit on one in the editor's
  // colour.
  EXPECT_EQ(console_.cell(23, 0), (Cell{'?', 0x07}));
  EXPECT_EQ(console_.cell(23, 1), (Cell{'9', 0x07}));
  EXPECT_EQ(console_.cell(23, 3), (Cell{'o', 0x0B}));
  EXPECT_EQ(console_.cell(22, 0), (Cell{'E', 0x0B}));
}

TEST_F(LineInputTest, TheQuestionMarkGoesAtTheVisibleCursor) {
  screen_.placeCursor(5, 5);
  // Moves the visible cursor only, so the tracked one stays at row 5, column 5 until the sync
  // after the read brings it to row 9.
  console_.moveCursor(8, 2);
  keyboard_.type("x\r");
  EXPECT_EQ(input_.readText(), "x");
  EXPECT_EQ(rowText(console_, 8), "  ?x");
  EXPECT_EQ(rowText(console_, 5), "");
  expectTracked(9, 0);
}

TEST_F(LineInputTest, RefusedNumberAsksAgainAtTheStartOfTheNextRow) {
  prompt(9, "Enter Weapon Number");
  // Four lines: empty, "x" and "12 " with its trailing space are refused, then the lone minus sign
  // is accepted as 0. Each takes one row, 10 to 13.
  keyboard_.type("\rx\r12 \r-\r");
  EXPECT_EQ(input_.readInt16(), 0);
  // Rows not filled in below must be blank, so stray output anywhere on the screen fails the
  // comparison.
  std::vector<std::string> expected(25);
  expected[9] = "Enter Weapon Number";
  expected[10] = "?";
  expected[11] = "?x";
  expected[12] = "?12";
  expected[13] = "?-";
  EXPECT_EQ(screenDifference(console_, expected), "");
  expectTracked(14, 0);
}

TEST_F(LineInputTest, FromARow22PromptTheSecondAskIsOnRow24) {
  prompt(22, "Enter new range:");
  // The refused empty line moves the cursor from row 23 to row 24, the last row, so nothing has
  // scrolled yet.
  keyboard_.type("\r");
  // The script runs out while the second line is read.
  EXPECT_THROW(input_.readInt16(), ScriptEnded);
  std::vector<std::string> expected(25);
  expected[22] = "Enter new range:";
  expected[23] = "?";
  expected[24] = "?";
  EXPECT_EQ(screenDifference(console_, expected), "");
  // Until the read ends, the "?" and the echo leave the tracked cursor where the prompt left it.
  expectTracked(23, 0);
}

TEST_F(LineInputTest, FromARow22PromptEveryFurtherRefusalScrolls) {
  // Goes to row 0 and is lost with the first scroll, which is why no expected row holds it.
  screen_.writeText("top");
  prompt(22, "Enter new range:");
  // The empty line is read on row 23, "a" and "7" both on row 24. The line feeds after those two
  // each scroll by one, which lifts the prompt from row 22 to row 20.
  keyboard_.type("\ra\r7\r");
  EXPECT_EQ(input_.readInt16(), 7);
  std::vector<std::string> expected(25);
  expected[20] = "Enter new range:";
  expected[21] = "?";
  expected[22] = "?a";
  expected[23] = "?7";
  EXPECT_EQ(screenDifference(console_, expected), "");
  expectTracked(24, 0);
}

TEST_F(LineInputTest, ReadInt32RefusesUntilTheLineFitsIn32Bits) {
  // The first line is one above the limit and the second has eleven digits despite its small
  // value, so the third, on row 2, is the answer.
  keyboard_.type("2147483648\r00000000005\r-2147483647\r");
  EXPECT_EQ(input_.readInt32(), -2147483647);
  EXPECT_EQ(rowText(console_, 2), "?-2147483647");
  expectTracked(3, 0);
}

TEST_F(LineInputTest, ReadInt16RefusesUntilTheLineFitsIn16Bits) {
  // -32768 would fit the type, but the limit is on the magnitude and is the same for both signs.
  // "000042" fails on its six digits, "00042" passes with five.
  keyboard_.type("32768\r-32768\r000042\r00042\r");
  EXPECT_EQ(input_.readInt16(), 42);
  expectTracked(4, 0);
}

TEST_F(LineInputTest, CtrlCEndsTheReadAndNothingAfterItRuns) {
  prompt(10, "Enter new AP value:");
  keyboard_.type("12");
  keyboard_.type({CtrlC});
  keyboard_.type("\r");
  // The scripted keyboard throws where the real break key would end the program, so the screen can
  // be examined as the read left it.
  EXPECT_THROW(input_.readInt16(), BreakKeyPressed);
  // The Enter queued behind Ctrl+C stays unread.
  EXPECT_EQ(keyboard_.keysLeft(), 1u);
  EXPECT_EQ(rowText(console_, 11), "?12");
  // Neither the line feed nor the cursor sync of the read has happened.
  EXPECT_EQ(console_.cursor(), (CursorPosition{11, 3}));
  expectTracked(11, 0);
}

TEST(LineInputEscTest, EscGivesUpEveryReadWithoutALineFeed) {
  enum class Read { Text, Int16, Int32 };
  struct Case {
    Read read;
    const char* typed;  // before the Esc, refused lines included
    int escRow;         // where the Esc finds the cursor, below the prompt on row 10
  };
  // Each refused line adds a row to the starting row 11: two refusals before the "-" give 13, and
  // the eleven nines give 12.
  const Case cases[] = {
      {Read::Text, "", 11},        {Read::Text, "Tiger", 11}, {Read::Int16, "12", 11},
      {Read::Int16, "\rx\r-", 13}, {Read::Int32, "", 11},     {Read::Int32, "99999999999\r7", 12},
  };
  for (const Case& c : cases) {
    // Every case gets its own console and keyboard, since leftover keys and cursor rows would
    // carry over into the next one.
    platform::TextConsole console;
    ScriptedKeyboard keyboard;
    ConsoleScreen screen(console);
    LineInput input(screen, keyboard);
    screen.placeCursor(10, 0);
    screen.writeNewline();
    keyboard.type(c.typed);
    keyboard.type({characterKey(27)});
    // A line that all three reads would accept, so a read that went on after the Esc would return
    // a value.
    keyboard.type("5\r");
    bool gaveUp = c.read == Read::Text    ? !input.readText()
                  : c.read == Read::Int16 ? !input.readInt16()
                                          : !input.readInt32();
    EXPECT_TRUE(gaveUp) << c.typed;
    EXPECT_EQ(keyboard.keysLeft(), 2u) << c.typed << ": nothing after the Esc is read";
    EXPECT_EQ(console.cursor().row, c.escRow) << c.typed;
    EXPECT_EQ(screen.row(), c.escRow) << c.typed << ": the tracked cursor follows";
  }
}

struct Accepted {
  std::string_view text;
  std::int32_t value;
};

// A nullopt equals no number, so a refused text fails even where the expected value is 0.
TEST(ParseInt16Test, AcceptsOneToFiveDigitsAfterAnOptionalMinus) {
  const Accepted cases[] = {
      {"0", 0},         {"7", 7},           {"245", 245},    // plain digits
      {"32767", 32767}, {"-32767", -32767},                  // the limits
      {"-", 0},         {"-0", 0},          {"-245", -245},  // the minus sign
      {"00042", 42},    {"00000", 0},       {"-00001", -1},  // leading zeros within five digits
  };
  for (const Accepted& c : cases) EXPECT_EQ(parseInt16(c.text), c.value) << c.text;
}

TEST(ParseInt32Test, AcceptsOneToTenDigitsAfterAnOptionalMinus) {
  const Accepted cases[] = {
      {"0", 0},
      {"999999999", 999999999},
      // Past 16 bits.
      {"32768", 32768},
      {"-32768", -32768},
      // The limits.
      {"2147483647", 2147483647},
      {"-2147483647", -2147483647},
      // The minus sign.
      {"-", 0},
      {"-0", 0},
      // Ten digits, leading zeros included.
      {"0000000005", 5},
      {"-0000000005", -5},
  };
  for (const Accepted& c : cases) EXPECT_EQ(parseInt32(c.text), c.value) << c.text;
}

// "/" and ":" are the characters just before "0" and just after "9", where a range check off by
// one would let them in.
TEST(ParseIntTest, BothRefuseTextsThatAreNotASignedNumber) {
  const std::string_view cases[] = {
      "",   "+",   "+5",   "?",   "/",                // nothing or no digit
      " 5", "5 ",  "1 2",  "- 5",                     // spaces
      "--", "--5", "5-",   "1-2", "-5-",              // a minus sign not first, or two
      "a",  "12a", "0x10", "1.5", "1,5",              // letters and punctuation
      "1:", "1;",  "1<",   "1=",  "1>",  "1?", "1/",  // the neighbours of the digits
  };
  for (std::string_view text : cases) {
    EXPECT_EQ(parseInt16(text), std::nullopt) << text;
    EXPECT_EQ(parseInt32(text), std::nullopt) << text;
  }
}

// The two limits are tested apart: "99999" passes the digit count and fails on magnitude, while
// "000042" has a small value and fails on the count.
TEST(ParseInt16Test, RefusesMagnitudesAbove32767AndSixOrMoreDigits) {
  const std::string_view cases[] = {
      "32768",  "-32768",  "99999",  "-99999",  // magnitude too large
      "000042", "-000001", "123456",            // six digits, leading zeros included
  };
  for (std::string_view text : cases) EXPECT_EQ(parseInt16(text), std::nullopt) << text;
}

// Twenty nines would overflow a 64-bit sum; the length check refuses them before any digit is
// added.
TEST(ParseInt32Test, RefusesMagnitudesAbove2147483647AndElevenOrMoreDigits) {
  const std::string_view cases[] = {
      "2147483648",  "-2147483648",  "9999999999",           "-9999999999",  // magnitude too large
      "00000000005", "-00000000005", "99999999999999999999",  // eleven digits and more
  };
  for (std::string_view text : cases) EXPECT_EQ(parseInt32(text), std::nullopt) << text;
}

}  // namespace
}  // namespace console
