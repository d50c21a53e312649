/*
 * Plays scripted keys through the whole editor on a table of made-up weapons and reads the result
 * off the console rows. A mark written over one label tells a values-only step from a full redraw.
 * One test instead calls the commands directly on an EditorState, to compare field cursors.
 */
#include "app/navigation.h"

#include <gtest/gtest.h>

#include "app/weapon_screen.h"
#include "data/weapon_field.h"
#include "support/test_support.h"

namespace app {
namespace {

using platform::characterKey;
using testing_support::AnyKey;
using testing_support::rowText;
using testing_support::runEditorScript;
using testing_support::ScriptedKeyboard;
using testing_support::TemporaryGameDirectory;

// Weapon n is named "Gun n", its size is n mod 256, and its range 255 for odd n and 7 for even n.
std::vector<std::uint8_t> numberedWeapons() {
  // Names lie in 15-byte slots at 15 times the weapon number: weapon 1 at offset 15, weapon 245 at
  // 3675. Bytes not set below stay zero.
  std::vector<std::uint8_t> bytes(7000, 0);
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    std::string name = "Gun " + std::to_string(weapon);
    std::copy(name.begin(), name.end(), bytes.begin() + 15 * weapon);
    bytes[data::fieldOffset(data::WeaponFields[1], weapon)] = static_cast<std::uint8_t>(weapon);
    bytes[data::fieldOffset(data::WeaponFields[6], weapon)] = weapon % 2 ? 255 : 7;
  }
  return bytes;
}

// The number is right-aligned in six columns, so 7 gets five spaces before it and 245 three, and
// its last digit is always in column 25.
std::string numberRow(int weapon) {
  std::string number = std::to_string(weapon);
  return "Weapon Number:      " + std::string(6 - number.size(), ' ') + number;
}

// A scenario on the numbered weapons: the title passed, then the given keys.
struct Scenario : testing_support::EditorScenario {
  Scenario() : EditorScenario(numberedWeapons()) {}
  void run() {
    EditorScenario::run();
    // No script run this way types q, so a result here would mean that the editor ended by itself.
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(runResult, std::nullopt);
  }
  // Marks a label cell, so that a later look shows whether the labels were written again.
  void markLabels() {
    // Queued among the keys, not done at once: what the earlier keys draw is already on the
    // screen, so only later keys can overwrite the mark.
    keyboard.then([this] { console.storeCell(16, 0, '#', 0x0B); });
  }
  bool labelsRewritten() const { return console.cell(16, 0).glyph == '('; }
};

TEST(Navigation, StepsInsideTheRangeRewriteOnlyTheValues) {
  Scenario s;
  s.markLabels();
  s.keyboard.type("n");
  s.run();
  EXPECT_EQ(rowText(s.console, 2), numberRow(2));
  EXPECT_EQ(rowText(s.console, 3), "(a)  Weapon Name:     Gun 2");
  EXPECT_FALSE(s.labelsRewritten());
  EXPECT_EQ(s.console.cursor(), (platform::CursorPosition{15, 0}));
}

TEST(Navigation, AValueOf255FollowedBy7LeavesNoStaleDigit) {
  Scenario s;
  s.keyboard.type("n");
  s.run();
  EXPECT_EQ(rowText(s.console, 9), "(g)  Range:              7");
  // Weapon 1's 255 fills columns 23 to 25 and weapon 2's 7 only column 25; written without
  // padding, the 7 would leave the old 2 here.
  EXPECT_EQ(s.console.cell(9, 23).glyph, ' ');
}

TEST(Navigation, PastEitherEndBackToWeaponOneWithAFullRedraw) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const Case cases[] = {{"n on 245", "s245\rn"}, {"l on 1", "l"}};
  for (const Case& c : cases) {
    Scenario s;
    // The last key is held back until the mark is set, because s245 redraws the labels itself and
    // would wipe an earlier mark. For "l" this first part is empty.
    s.keyboard.type(c.keys.substr(0, c.keys.size() - 1));
    s.markLabels();
    s.keyboard.type(c.keys.substr(c.keys.size() - 1));
    s.run();
    EXPECT_EQ(rowText(s.console, 2), numberRow(1)) << c.what;
    EXPECT_EQ(rowText(s.console, 3), "(a)  Weapon Name:     Gun 1") << c.what;
    EXPECT_TRUE(s.labelsRewritten()) << c.what;
  }
}

TEST(Navigation, LOn245ShowsWeapon244ValuesOnly) {
  Scenario s;
  s.keyboard.type("s245\r");
  s.markLabels();
  s.keyboard.type("l");
  s.run();
  EXPECT_EQ(rowText(s.console, 2), numberRow(244));
  EXPECT_FALSE(s.labelsRewritten());
}

TEST(SelectWeapon, TypedNumbersAreClamped) {
  struct Case {
    std::string line;
    int weapon;
  };
  // A lone "-" counts as a number and ends at weapon 1, whereas the empty line is refused.
  const Case cases[] = {{"0", 1},     {"-", 1},     {"-5", 1},           {"1", 1},
                        {"245", 245}, {"246", 245}, {"2147483647", 245}, {"-2147483647", 1},
                        {"12", 12}};
  for (const Case& c : cases) {
    Scenario s;
    s.keyboard.type("s" + c.line + "\r");
    s.run();
    EXPECT_EQ(rowText(s.console, 2), numberRow(c.weapon)) << c.line;
    EXPECT_EQ(rowText(s.console, 22), "") << "the prompt is gone after " << c.line;
  }
}

TEST(SelectWeapon, RefusedLinesAskAgainWithoutChangingTheWeapon) {
  // 2147483648 is one more than a signed 32-bit number holds; 2147483647 is still taken and
  // clamped.
  for (std::string refused : {"", "a", " ", "2147483648", "12345678901", "1 2", "+3"}) {
    Scenario s;
    s.keyboard.type("s" + refused + "\r");
    s.run();
    EXPECT_EQ(rowText(s.console, 22), "Enter Weapon Number") << refused;
    std::string echo = "?" + refused;
    // The expected text loses its trailing blanks, so the line " " is looked for as "?" alone. The
    // "?" is always found, so the erase never starts at 0.
    echo.erase(echo.find_last_not_of(' ') + 1);
    EXPECT_EQ(rowText(s.console, 23), echo) << refused;
    EXPECT_EQ(rowText(s.console, 24), "?") << refused;
    EXPECT_EQ(rowText(s.console, 2), numberRow(1)) << refused;
  }
}

TEST(SelectWeapon, EscKeepsTheWeaponShownBefore) {
  Scenario before;
  before.keyboard.type("nnn");
  before.run();
  // Esc on an empty line, on a half-typed number, after one refusal, and after three, which have
  // scrolled the screen by two rows. Each must give back the whole screen of weapon 4.
  for (const char* typed : {"", "12", "x\r", "\r\r\r7"}) {
    Scenario s;
    s.keyboard.type(std::string("nnns") + typed + "\x1b");
    s.run();
    EXPECT_EQ(s.console, before.console) << typed;
  }
}

TEST(SelectWeapon, EveryFurtherRefusedLineScrollsTheScreen) {
  Scenario s;
  s.keyboard.type("sx\r");
  s.keyboard.type("y\r");
  s.keyboard.type("z\r");
  std::vector<std::string> asked;
  // The rows are copied while the fourth question waits, since the 7 that follows redraws the
  // screen. The prompt began on row 22 with questions on rows 23 and 24; the third and fourth each
  // scrolled one row, leaving the prompt on row 20.
  s.keyboard.then([&] {
    for (int row = 0; row < platform::ScreenRows; ++row) asked.push_back(rowText(s.console, row));
  });
  s.keyboard.type("7\r");
  s.run();
  ASSERT_EQ(asked.size(), 25u);
  EXPECT_EQ(asked[0], numberRow(1));  // scrolled up by two rows
  EXPECT_EQ(asked[20], "Enter Weapon Number");
  EXPECT_EQ(asked[21], "?x");
  EXPECT_EQ(asked[22], "?y");
  EXPECT_EQ(asked[23], "?z");
  EXPECT_EQ(asked[24], "?");
  EXPECT_EQ(rowText(s.console, 2), numberRow(7));
  EXPECT_EQ(rowText(s.console, 0), "Weapon Editor");
}

TEST(SelectWeapon, KeysTypedBeforeThePromptAreThrownAway) {
  Scenario s;
  // The s opens the prompt with 99 already waiting. If those keys were kept, the line would read
  // 995 and clamp to 245 instead of selecting 5.
  s.keyboard.then([&s] { s.keyboard.typeAhead("s99"); });
  s.keyboard.type("5\r");
  s.run();
  EXPECT_EQ(rowText(s.console, 2), numberRow(5));
}

TEST(SelectWeapon, SelectingThenSteppingGivesTheSameCursorAsAReset) {
  TemporaryGameDirectory game;
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  platform::NationFileAccess files;
  EditorState state(console, keyboard, files);
  resetToFirstWeapon(state);
  data::FieldCursor start = state.fieldCursor;
  keyboard.type("2\r");
  EXPECT_EQ(selectWeaponByNumber(state), Step::DrawWeaponScreen);
  EXPECT_EQ(state.weaponNumber, 2);
  // Stepping back from a cursor set directly for weapon 2 must land exactly where the reset put
  // it; otherwise the same weapon would have different cursors depending on how it was reached.
  EXPECT_EQ(lastWeapon(state), Step::ShowWeaponValues);
  EXPECT_EQ(state.weaponNumber, 1);
  EXPECT_EQ(state.fieldCursor, start);
}

TEST(SelectWeapon, TheBreakKeyEndsTheProgramWithoutSelecting) {
  Scenario s;
  s.keyboard.type("s12");
  // Ctrl+C arrives with 12 typed but not entered, so row 2 must still show weapon 1.
  s.keyboard.type({characterKey(3)});
  EXPECT_THROW(runEditorScript(s.console, s.keyboard), testing_support::BreakKeyPressed);
  EXPECT_EQ(rowText(s.console, 2), numberRow(1));
}

}  // namespace
}  // namespace app
