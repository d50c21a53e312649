/*
 * Checks how key events become key texts, and when the code waits for them. The ScriptedKeyboard
 * is fed in two ways: typeAhead makes keys wait at once, while type holds them back until the code
 * under test waits. Its counts of waits and of keys left then show whether a call blocked and what
 * it took.
 */
#include "console/key_poll.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace console {
namespace {

using platform::characterKey;
using platform::KeyEvent;
using platform::scanKey;
using testing_support::ScriptedKeyboard;
using testing_support::ScriptEnded;

std::string pollOne(KeyEvent key) {
  ScriptedKeyboard keyboard;
  keyboard.typeAhead({key});
  return pollKey(keyboard);
}

TEST(PollKeyTest, WithNoKeyWaitingGivesTheEmptyTextWithoutWaiting) {
  ScriptedKeyboard keyboard;
  keyboard.type("q");
  EXPECT_EQ(pollKey(keyboard), "");
  EXPECT_EQ(keyboard.waits, 0);
  EXPECT_EQ(keyboard.keysLeft(), 1u);
}

TEST(PollKeyTest, GivesTheCharacterOrElseTheScanCode) {
  struct Case {
    KeyEvent key;
    std::string text;
  };
  const Case cases[] = {
      {characterKey('q'), "q"},   {characterKey('Q'), "Q"},      // case is kept
      {characterKey(3), "\x03"},  {characterKey(13), "\r"},      // Ctrl+C, Enter
      {characterKey(27), "\x1B"}, {characterKey(0x84), "\x84"},  // Esc, a code page 437 letter
      {KeyEvent{'a', 30}, "a"},                                  // the character wins
      {scanKey(59), "\x3B"},      {scanKey(72), "\x48"},         // F1, Up
      {scanKey(80), "\x50"},                                     // Down
      {scanKey(97), "a"},         {scanKey(119), "w"},           // Ctrl+F4, Ctrl+Home
  };
  for (const Case& c : cases) {
    // The int braces print the codes as numbers; streamed as 8-bit values they would come out as
    // raw characters.
    EXPECT_EQ(pollOne(c.key), c.text) << int{c.key.character} << "/" << int{c.key.scanCode};
  }
}

TEST(PollKeyTest, KeysWithoutACharacterReadAsTheLetterOfTheirScanCode) {
  // 113 and 115 are also the codes of q and s, so a caller of pollKey cannot tell these keys from
  // the letters.
  EXPECT_EQ(pollOne(scanKey(113)), pollOne(characterKey('q')));  // Alt+F10
  EXPECT_EQ(pollOne(scanKey(115)), pollOne(characterKey('s')));  // Ctrl+Left
}

TEST(PollKeyTest, TakesTypedAheadKeysOneAtATimeInOrder) {
  ScriptedKeyboard keyboard;
  keyboard.typeAhead("nl");
  EXPECT_EQ(pollKey(keyboard), "n");
  EXPECT_EQ(pollKey(keyboard), "l");
  EXPECT_EQ(pollKey(keyboard), "");
}

TEST(IsEmptyKeyTextTest, TheEmptyTextAndTextsStartingWithZeroAreEmpty) {
  EXPECT_TRUE(isEmptyKeyText(""));
  EXPECT_TRUE(isEmptyKeyText(std::string(1, '\0')));
  // The count of 2 keeps the a behind the zero; without it the string would be empty and repeat
  // the first case.
  EXPECT_TRUE(isEmptyKeyText(std::string("\0a", 2)));
  EXPECT_FALSE(isEmptyKeyText("a"));
  EXPECT_FALSE(isEmptyKeyText(" "));
  EXPECT_FALSE(isEmptyKeyText("\x03"));
}

TEST(WaitForKeyTextTest, TakesATypedAheadKeyWithoutWaiting) {
  ScriptedKeyboard keyboard;
  keyboard.typeAhead("v");
  keyboard.type("n");
  EXPECT_EQ(waitForKeyText(keyboard), "v");
  EXPECT_EQ(keyboard.waits, 0);
  // The n arrives only through a wait, so the count goes from 0 to 1.
  EXPECT_EQ(waitForKeyText(keyboard), "n");
  EXPECT_EQ(keyboard.waits, 1);
}

TEST(WaitForKeyTextTest, SkipsAKeyWhoseTextIsZero) {
  ScriptedKeyboard keyboard;
  // One zero key is waiting beforehand and another comes only after a wait, so the loop has to
  // skip both before it reaches k.
  keyboard.typeAhead({KeyEvent{0, 0}});
  keyboard.type({KeyEvent{0, 0}, characterKey('k')});
  EXPECT_EQ(waitForKeyText(keyboard), "k");
  EXPECT_EQ(keyboard.keysLeft(), 0u);
}

TEST(WaitForKeyTextTest, BlocksInTheKeyboardWhenNoKeyComes) {
  // The scripted keyboard ends the script when asked to wait with no key left; a wait that
  // polled in a loop instead would never get there.
  ScriptedKeyboard keyboard;
  EXPECT_THROW(waitForKeyText(keyboard), ScriptEnded);
  EXPECT_EQ(keyboard.waits, 1);
}

}  // namespace
}  // namespace console
