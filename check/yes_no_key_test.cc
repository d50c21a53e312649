#include "check/yes_no_key.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace check {
namespace {

using platform::characterKey;
using platform::KeyEvent;
using platform::scanKey;
using testing_support::ScriptedKeyboard;

TEST(YesNoKeyTest, AnswersYNAndCtrlCInEitherCase) {
  struct Case {
    KeyEvent key;
    YesNoAnswer answer;
  };
  const Case cases[] = {
      {characterKey('y'), YesNoAnswer::Yes}, {characterKey('Y'), YesNoAnswer::Yes},
      {characterKey('n'), YesNoAnswer::No},  {characterKey('N'), YesNoAnswer::No},
      {characterKey(3), YesNoAnswer::Break}, {KeyEvent{'y', 21}, YesNoAnswer::Yes},
  };
  for (const Case& c : cases) {
    ScriptedKeyboard keyboard;
    keyboard.type({c.key});
    EXPECT_EQ(yesNoKey(keyboard), c.answer) << int{c.key.character};
    EXPECT_EQ(keyboard.keysLeft(), 0u);
  }
}

TEST(YesNoKeyTest, TakesAndIgnoresEveryOtherKey) {
  // Enter, Esc, q, space, 1, y and n with the top bit set, Ctrl+Z, Ctrl+Y, Ctrl+N; Up, F1, and
  // two keys without a character whose scan codes equal the codes of Y (Shift+F6) and N.
  const KeyEvent ignored[] = {
      characterKey(13),
      characterKey(27),
      characterKey('q'),
      characterKey(' '),
      characterKey('1'),
      characterKey(0xF9),
      characterKey(0xEE),
      characterKey(26),
      characterKey(25),
      characterKey(14),
      scanKey(72),
      scanKey(59),
      scanKey(89),
      scanKey(78),
      KeyEvent{0, 0},
      // ♥, the glyph of 3, typed: a character, not the Ctrl+C key.
      platform::glyphKey(3),
  };
  for (KeyEvent key : ignored) {
    ScriptedKeyboard keyboard;
    keyboard.typeAhead({key});
    keyboard.type("n");
    EXPECT_EQ(yesNoKey(keyboard), YesNoAnswer::No)
        << int{key.character} << "/" << int{key.scanCode};
    EXPECT_EQ(keyboard.keysLeft(), 0u);
  }
}

TEST(YesNoKeyTest, TakesAKeyTypedAheadWithoutWaiting) {
  ScriptedKeyboard keyboard;
  keyboard.typeAhead("xyn");
  EXPECT_EQ(yesNoKey(keyboard), YesNoAnswer::Yes);
  EXPECT_EQ(keyboard.waits, 0);
  EXPECT_EQ(keyboard.keysLeft(), 1u);
}

}  // namespace
}  // namespace check
