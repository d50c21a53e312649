/*
 * Drives the editor with scripted keys into the weapon list and compares the screen at the point
 * where the keys run out. The scenarios share one file image whose names carry the weapon numbers,
 * so a row tells which entry landed on it. The expected rows follow from the scrolling: once the
 * screen is full the cursor stays on row 24, and each new line pushes the top one out.
 */
#include "app/weapon_list.h"

#include <gtest/gtest.h>

#include "data/weapon_field.h"
#include "support/test_support.h"

namespace app {
namespace {

using platform::characterKey;
using platform::scanKey;
using testing_support::AnyKey;
using testing_support::rowText;
using testing_support::runEditorScript;
using testing_support::screenDifference;
using testing_support::ScriptedKeyboard;

const std::string Prompt = "Press (s) to select a weapon or any other key to continue";

// Weapon n is named "Arm n"; weapon 2 fills its slot without a zero byte and weapon 3 is empty.
std::vector<std::uint8_t> listedWeapons() {
  std::vector<std::uint8_t> bytes(7000, 0);
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    std::string name = "Arm " + std::to_string(weapon);
    if (weapon == 2) name = "Fifteen Letters";
    if (weapon == 3) name = "";
    // The slot of weapon n starts at byte 15 * n: the fifteen letters of weapon 2 fill bytes 30 to
    // 44, right up to the slot of weapon 3.
    std::copy(name.begin(), name.end(), bytes.begin() + 15 * weapon);
  }
  // Weapon 3 has no name, so this size is what shows on the weapon screen that its values were
  // read.
  bytes[data::fieldOffset(data::WeaponFields[1], 3)] = 33;
  return bytes;
}

struct ListScenario : testing_support::EditorScenario {
  ListScenario() : EditorScenario(listedWeapons()) {}
  // Types v and then one key at each of the first `pages` stops.
  void turnPages(int pages) {
    keyboard.type("v");
    for (int page = 0; page < pages; ++page) keyboard.type("x");
  }
  // Hides the run of the base and adds that the editor must still be waiting for a key at the end;
  // a run that quit would give a status instead of nullopt.
  void run() {
    EditorScenario::run();
    ASSERT_EQ(runResult, std::nullopt);
  }
};

TEST(WeaponList, FirstPage) {
  ListScenario s;
  s.turnPages(0);
  s.run();
  const std::vector<std::string> expected = {
      "     1   Arm 1",
      "     2   Fifteen Letters",
      "     3",
      "     4   Arm 4",
      "     5   Arm 5",
      "     6   Arm 6",
      "     7   Arm 7",
      "     8   Arm 8",
      "     9   Arm 9",
      "    10   Arm 10",
      "    11   Arm 11",
      "    12   Arm 12",
      "    13   Arm 13",
      "    14   Arm 14",
      "    15   Arm 15",
      "    16   Arm 16",
      "    17   Arm 17",
      "    18   Arm 18",
      "    19   Arm 19",
      "    20   Arm 20",
      "    21   Arm 21",
      "    22   Arm 22",
      Prompt,
  };
  EXPECT_EQ(screenDifference(s.console, expected), "");
  EXPECT_EQ(s.console.cursor(), (platform::CursorPosition{23, 0}));
}

TEST(WeaponList, LaterPagesKeepThePreviousPromptOnTop) {
  ListScenario s;
  s.turnPages(1);
  s.run();
  EXPECT_EQ(rowText(s.console, 0), Prompt);
  EXPECT_EQ(rowText(s.console, 1), "    23   Arm 23");
  EXPECT_EQ(rowText(s.console, 22), "    44   Arm 44");
  EXPECT_EQ(rowText(s.console, 23), Prompt);
  EXPECT_EQ(rowText(s.console, 24), "");
  EXPECT_EQ(s.console.cursor(), (platform::CursorPosition{24, 0}));
}

TEST(WeaponList, StopAfterTheLastEntry) {
  ListScenario s;
  // Eleven keys pass the stops at 22 to 242, so the script runs out at the stop after 245, with
  // the previous prompt three entries above.
  s.turnPages(11);
  s.run();
  std::vector<std::string> expected;
  for (int entry = 224; entry <= 242; ++entry)
    expected.push_back("   " + std::to_string(entry) + "   Arm " + std::to_string(entry));
  expected.push_back(Prompt);
  for (int entry = 243; entry <= 245; ++entry)
    expected.push_back("   " + std::to_string(entry) + "   Arm " + std::to_string(entry));
  expected.push_back(Prompt);
  EXPECT_EQ(screenDifference(s.console, expected), "");
  EXPECT_EQ(s.console.cursor(), (platform::CursorPosition{24, 0}));
}

TEST(WeaponList, AfterTheLastStopTheWeaponShownBeforeComesBack) {
  ListScenario s;
  s.keyboard.type("nn");
  // Twelve keys pass the stop after 245 as well, so the list ends by itself. The two n before it
  // had moved from weapon 1 to weapon 3.
  s.turnPages(12);
  s.run();
  EXPECT_EQ(rowText(s.console, 0), "Weapon Editor");
  EXPECT_EQ(rowText(s.console, 2), "Weapon Number:           3");
  EXPECT_EQ(rowText(s.console, 4), "(b)  Size:              33");
}

TEST(WeaponList, SAtAStopLeadsIntoSelectingWithTheListLeftOnScreen) {
  struct Case {
    int pagesTurned;
    std::string lastEntry;  // row 21, right above the prompt
    platform::KeyEvent select;
  };
  const Case cases[] = {
      {0, "    22   Arm 22", characterKey('s')},
      {3, "    88   Arm 88", characterKey('s')},
      {11, "   245   Arm 245", characterKey('s')},
      {0, "    22   Arm 22", scanKey(115)},  // Ctrl+Left reads as s
  };
  for (const Case& c : cases) {
    ListScenario s;
    s.turnPages(c.pagesTurned);
    s.keyboard.type({c.select});
    s.run();
    EXPECT_EQ(rowText(s.console, 21), c.lastEntry) << c.pagesTurned;
    // The select text has 19 characters, as has "Press (s) to select", and is written over it, so
    // the rest of the list's prompt stays readable behind it.
    EXPECT_EQ(rowText(s.console, 22), "Enter Weapon Number a weapon or any other key to continue")
        << c.pagesTurned;
    EXPECT_EQ(rowText(s.console, 23), "?") << c.pagesTurned;
    EXPECT_EQ(s.console.cursor(), (platform::CursorPosition{23, 1})) << c.pagesTurned;
  }
}

TEST(WeaponList, EscAtTheSelectPromptBringsBackTheWeaponShownBefore) {
  ListScenario before;
  before.keyboard.type("nn");
  before.run();
  // One case on the unscrolled first page, one in the middle and one at the last stop. The whole
  // console is compared, so neither the list nor the typed 24 may leave a trace.
  for (int pagesTurned : {0, 5, 11}) {
    ListScenario s;
    s.keyboard.type("nn");
    s.turnPages(pagesTurned);
    s.keyboard.type("s24\x1b");
    s.run();
    EXPECT_EQ(s.console, before.console) << pagesTurned;
    EXPECT_EQ(rowText(s.console, 2), "Weapon Number:           3") << pagesTurned;
  }
}

TEST(WeaponList, ThePickedWeaponIsShownWithAFullRedraw) {
  ListScenario s;
  s.turnPages(2);
  s.keyboard.type("s77\r");
  s.run();
  EXPECT_EQ(rowText(s.console, 0), "Weapon Editor");
  EXPECT_EQ(rowText(s.console, 3), "(a)  Weapon Name:     Arm 77");
  // This row held the prompt when the weapon was picked.
  EXPECT_EQ(rowText(s.console, 22), "");
}

TEST(WeaponList, OnlyLowerCaseSSelectsAndAZeroKeyIsNoKey) {
  ListScenario s;
  s.keyboard.type("v");
  s.keyboard.type(
      {characterKey('S'), platform::KeyEvent{0, 0}, characterKey(27), characterKey('q')});
  // The script runs out at the fourth stop: three keys turned the pages at 22, 44 and 66. Had the
  // zero key counted, the last entry would be 110.
  s.run();
  // S, Esc and q each turned a page; the zero key did not.
  EXPECT_EQ(rowText(s.console, 22), "    88   Arm 88");
}

TEST(WeaponList, KeysTypedWhileAPageIsWrittenAreKeptForTheNextPause) {
  ListScenario s;
  // All three keys are queued before the list opens: v opens it, x passes the stop at 22 and s
  // selects at 44. A pause that dropped waiting keys would stop at 22.
  s.keyboard.then([&s] { s.keyboard.typeAhead("vxs"); });
  s.run();
  EXPECT_EQ(rowText(s.console, 21), "    44   Arm 44");
  EXPECT_EQ(rowText(s.console, 23), "?");
}

}  // namespace
}  // namespace app
