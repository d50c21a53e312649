/*
 * Runs readLine on scripted keys and a TextConsole, then compares the returned bytes with what the
 * console and keyboard were left with: echoed cells, cursor, beeps and unread keys. The keys are
 * queued before the call, and readLine loops until Enter, Esc or the break key, so each script has
 * to contain one of them. Expected columns follow from where the cursor stood before the call,
 * since the echo starts there.
 */
#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::BreakKeyPressed;
using testing_support::rowText;
using testing_support::ScriptedKeyboard;

constexpr KeyEvent Enter = characterKey(13);
constexpr KeyEvent Backspace = characterKey(8);
constexpr KeyEvent CtrlC = characterKey(3);
constexpr KeyEvent Esc = characterKey(27);
// Has character 0 like any scan-code key, so readLine can tell it from the ignored ones only by
// its scan code.
constexpr KeyEvent AltEsc = scanKey(1);
constexpr KeyEvent CtrlBackspace = characterKey(127);

class LineEditorTest : public ::testing::Test {
 protected:
  TextConsole console_;
  ScriptedKeyboard keyboard_;
};

TEST_F(LineEditorTest, EchoesTheLineAndEndsWithACarriageReturnOnEnter) {
  console_.moveCursor(7, 1);
  keyboard_.type("Panzer IV\r");
  EXPECT_EQ(readLine(console_, keyboard_), "Panzer IV");
  EXPECT_EQ(rowText(console_, 7), " Panzer IV");
  // Enter is echoed as byte 13 alone, without a line feed: the column goes back to 0 and the row
  // stays 7.
  EXPECT_EQ(console_.cursor(), (CursorPosition{7, 0}));
  EXPECT_EQ(keyboard_.keysLeft(), 0u);
}

TEST_F(LineEditorTest, EnterAloneGivesTheEmptyLine) {
  keyboard_.type({Enter});
  EXPECT_EQ(readLine(console_, keyboard_), "");
  EXPECT_EQ(rowText(console_, 0), "");
}

TEST_F(LineEditorTest, EchoKeepsTheAttributesOfTheCells) {
  console_.storeCell(3, 0, 'x', 0x0B);
  console_.moveCursor(3, 0);
  keyboard_.type("ab\r");
  readLine(console_, keyboard_);
  EXPECT_EQ(console_.cell(3, 0), (Cell{'a', 0x0B}));
  // Nothing was stored in this cell before, so it keeps the console's initial attribute 0x07,
  // while the 'a' took over 0x0B from the 'x' it replaced.
  EXPECT_EQ(console_.cell(3, 1), (Cell{'b', 0x07}));
}

TEST_F(LineEditorTest, HoldsSeventyNineCharactersAndBeepsOnTheEightieth) {
  // The 80th x finds 79 characters held and beeps. Enter is handled before the capacity check, so
  // a full line can still be ended.
  keyboard_.type(std::string(80, 'x') + "\r");
  EXPECT_EQ(readLine(console_, keyboard_), std::string(79, 'x'));
  EXPECT_EQ(keyboard_.beeps, 1);
  EXPECT_EQ(rowText(console_, 0), std::string(79, 'x'));
}

TEST_F(LineEditorTest, BackspaceAfterARefusalMakesRoomAgain) {
  keyboard_.type(std::string(81, 'x'));
  keyboard_.type({Backspace});
  keyboard_.type("yz\r");
  EXPECT_EQ(readLine(console_, keyboard_), std::string(78, 'x') + "y");
  // Of 81 x's two are refused; Backspace leaves 78, y makes 79 again, and z is the third refusal.
  EXPECT_EQ(keyboard_.beeps, 3);
}

// Ctrl+Backspace is how the terminal's other erase byte arrives (8 where the tty's is 127, or
// the reverse): it erases too, so that either byte takes back a character.
TEST_F(LineEditorTest, BackspaceTakesBackTheLastCharacterAndItsEcho) {
  for (KeyEvent erase : {Backspace, CtrlBackspace}) {
    // A fresh console and keyboard for each erase key keep the first pass's echo out of the
    // second.
    TextConsole console;
    ScriptedKeyboard keyboard;
    console.moveCursor(4, 1);
    keyboard.type("abc");
    keyboard.type({erase, erase});
    keyboard.type("d\r");
    EXPECT_EQ(readLine(console, keyboard), "ad") << int{erase.character};
    EXPECT_EQ(rowText(console, 4), " ad") << int{erase.character};
    EXPECT_EQ(keyboard.beeps, 0);
  }
}

TEST_F(LineEditorTest, BackspaceOnTheEmptyLineDoesNothing) {
  // The '?' stands for a prompt just left of the cursor. Erasing the echo without first checking
  // for an empty line would blank it.
  console_.storeCell(4, 0, '?', 0x07);
  console_.moveCursor(4, 1);
  keyboard_.type({Backspace, Backspace});
  keyboard_.type("7\r");
  EXPECT_EQ(readLine(console_, keyboard_), "7");
  EXPECT_EQ(rowText(console_, 4), "?7");
}

TEST_F(LineEditorTest, BackspaceReachesBackAcrossAWrappedRow) {
  // From column 1, 79 characters fill the row up to column 79 and the cursor wraps to row 5,
  // column 0. Backspace must therefore step back to row 4, column 79, and blank that cell.
  console_.moveCursor(4, 1);
  keyboard_.type(std::string(79, 'x'));
  keyboard_.type({Backspace});
  keyboard_.type("\r");
  EXPECT_EQ(readLine(console_, keyboard_), std::string(78, 'x'));
  EXPECT_EQ(rowText(console_, 4), " " + std::string(78, 'x'));
  EXPECT_EQ(console_.cursor(), (CursorPosition{4, 0}));
}

TEST_F(LineEditorTest, IgnoresKeysWithoutACharacterAndControlCharacters) {
  keyboard_.type({scanKey(59), scanKey(72), characterKey(9), characterKey(10), scanKey(15)});
  keyboard_.type("5\r");
  EXPECT_EQ(readLine(console_, keyboard_), "5");
  EXPECT_EQ(rowText(console_, 0), "5");
}

// Alt+Esc is what two Escs arriving in one read are decoded as: it leaves the line as Esc does.
TEST_F(LineEditorTest, EscGivesUpTheLineAndReadsNoFurther) {
  // Empty, partly filled and full: giving up must not depend on how much is held.
  const std::string before[] = {"", "Tiger", std::string(79, 'x')};
  for (KeyEvent escape : {Esc, AltEsc}) {
    for (const std::string& typed : before) {
      TextConsole console;
      ScriptedKeyboard keyboard;
      keyboard.type(typed);
      keyboard.type({escape, Enter});
      EXPECT_EQ(readLine(console, keyboard), std::nullopt) << typed;
      EXPECT_EQ(keyboard.keysLeft(), 1u) << "the Enter after Esc is not read";
      EXPECT_EQ(rowText(console, 0), typed) << "the echo stays for the caller to redraw";
    }
  }
}

TEST_F(LineEditorTest, TakesCodePage437Characters) {
  keyboard_.type({characterKey(0x84), characterKey(0xE1), Enter});
  EXPECT_EQ(readLine(console_, keyboard_), "\x84\xE1");
}

// ♥ ☺ ◘ ○ ◙ ♪ ← ⌂ typed as glyphs: text like any character, shown as their glyphs, none of them a
// break, Backspace, Tab, line feed, Enter or Esc; the control keys of the same codes stay controls.
TEST_F(LineEditorTest, TypedGlyphsOfControlBytesAreText) {
  const std::string glyphs = "\x03\x01\x08\x09\x0a\x0d\x1b\x7f";
  console_.moveCursor(5, 3);
  for (char byte : glyphs) keyboard_.type({glyphKey(static_cast<std::uint8_t>(byte))});
  // The unflagged 9 and 10 are ignored, then Backspace removes the last glyph, 0x7f, so seven of
  // the eight remain.
  keyboard_.type({characterKey(9), characterKey(10), Backspace, Enter});
  EXPECT_EQ(readLine(console_, keyboard_), glyphs.substr(0, glyphs.size() - 1));
  for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
    EXPECT_EQ(console_.cell(5, 3 + static_cast<int>(i)).glyph, glyphs[i]) << i;
  }
  // Three blank columns and seven glyphs make 10; a longer row would mean the erased glyph was
  // still on the screen.
  EXPECT_EQ(rowText(console_, 5).size(), 3 + glyphs.size() - 1);
}

// The echo of a glyph in the last cell of the screen scrolls as any character does.
TEST_F(LineEditorTest, AGlyphInTheLastCellScrollsWithIt) {
  console_.moveCursor(24, 79);
  keyboard_.type({glyphKey(13), Enter});
  EXPECT_EQ(readLine(console_, keyboard_), "\r");
  // The echo passes over row 24, column 79 and scrolls the screen, so the glyph has to be stored
  // one row higher, in row 23.
  EXPECT_EQ(console_.cell(23, 79).glyph, 13);
  EXPECT_EQ(console_.cursor(), (CursorPosition{24, 0}));
}

TEST_F(LineEditorTest, CtrlCRunsTheBreakActionAndReadsNoFurther) {
  keyboard_.type("12");
  keyboard_.type({CtrlC, Enter});
  // breakProgram may not return, so the scripted keyboard leaves readLine by an exception instead
  // of ending the test program.
  EXPECT_THROW(readLine(console_, keyboard_), BreakKeyPressed);
  EXPECT_EQ(keyboard_.keysLeft(), 1u);
  EXPECT_EQ(console_.cursor(), (CursorPosition{0, 2}));
}

TEST_F(LineEditorTest, ATypedHeartIsNoBreak) {
  // Works only because readLine looks at typedGlyph before it compares the character with the
  // break code 3.
  keyboard_.type({glyphKey(3), Enter});
  EXPECT_EQ(readLine(console_, keyboard_), "\x03");
}

}  // namespace
}  // namespace platform
