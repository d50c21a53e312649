// The weapon number list typed on a terminal: its pages, the keys at a page stop, selecting from
// the list, and the way back to the weapon screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"

namespace e2e {
namespace {

constexpr std::string_view Prompt = "Press (s) to select a weapon or any other key to continue";
constexpr std::string_view SelectPrompt =
    "Enter Weapon Number a weapon or any other key to continue";
constexpr std::string_view CtrlLeft = "\x1b[1;5D";
constexpr int LastWeapon = 245;

// The numbered weapons, but for weapon 2, whose name fills its slot without a zero byte, and
// weapon 3, which has no name.
std::string listedNationFile() {
  std::string bytes = numberedNationFile();
  bytes.replace(30, 15, "Fifteen Letters");
  bytes.replace(45, 15, std::string(15, '\0'));
  return bytes;
}

::testing::AssertionResult startOnListedWeapons(PtyTerminal& terminal) {
  if (!writeNationFiles(terminal.gameDirectory(), listedNationFile()) || !terminal.start() ||
      !terminal.waitForRowText(20, "(press any key to continue)") || !terminal.send(" ") ||
      !terminal.waitForRowText(20, "(q)  Quit")) {
    return ::testing::AssertionFailure() << "no weapon screen:\n" << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

// The last entry of the stop with this number (1 to 12) and the row of its prompt.
int lastEntryOfStop(int stop) {
  return std::min(22 * stop, LastWeapon);
}

int promptRowOfStop(int stop) {
  return stop == 1 ? 22 : 23;
}

std::string entryLine(int entry) {
  return numberField(entry) + "   " + numberedWeaponName(entry);
}

// Waits for each stop from `first` to `last` and turns its page with the key.
::testing::AssertionResult turnPages(PtyTerminal& terminal, int first, int last,
                                     std::string_view key = "x") {
  for (int stop = first; stop <= last; ++stop) {
    int row = promptRowOfStop(stop);
    bool shown = terminal.waitFor([&] {
      return terminal.rowText(row) == Prompt &&
             terminal.rowText(row - 1) == entryLine(lastEntryOfStop(stop));
    });
    if (!shown || !terminal.send(key)) {
      return ::testing::AssertionFailure() << "no stop " << stop << ":\n" << terminal.screenDump();
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(WeaponListTest, FirstPage) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnListedWeapons(terminal));
  ASSERT_TRUE(terminal.send("v"));
  const std::vector<std::string> expected = {
      "     1   Gun 1",  "     2   Fifteen Letters", "     3",
      "     4   Gun 4",  "     5   Gun 5",           "     6   Gun 6",
      "     7   Gun 7",  "     8   Gun 8",           "     9   Gun 9",
      "    10   Gun 10", "    11   Gun 11",          "    12   Gun 12",
      "    13   Gun 13", "    14   Gun 14",          "    15   Gun 15",
      "    16   Gun 16", "    17   Gun 17",          "    18   Gun 18",
      "    19   Gun 19", "    20   Gun 20",          "    21   Gun 21",
      "    22   Gun 22", std::string(Prompt),
  };
  ASSERT_TRUE(waitForScreen(terminal, expected, {23, 0}));
  EXPECT_EQ(terminal.cell(0, 5).foreground, 14) << "in the editor's light cyan";
  EXPECT_EQ(terminal.cell(22, 0).foreground, 14);
}

TEST(WeaponListTest, StopAfterTheLastEntry) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnListedWeapons(terminal));
  ASSERT_TRUE(terminal.send("v"));
  ASSERT_TRUE(turnPages(terminal, 1, 11));
  const std::vector<std::string> expected = {
      "   224   Gun 224", "   225   Gun 225", "   226   Gun 226", "   227   Gun 227",
      "   228   Gun 228", "   229   Gun 229", "   230   Gun 230", "   231   Gun 231",
      "   232   Gun 232", "   233   Gun 233", "   234   Gun 234", "   235   Gun 235",
      "   236   Gun 236", "   237   Gun 237", "   238   Gun 238", "   239   Gun 239",
      "   240   Gun 240", "   241   Gun 241", "   242   Gun 242", std::string(Prompt),
      "   243   Gun 243", "   244   Gun 244", "   245   Gun 245", std::string(Prompt),
  };
  EXPECT_TRUE(waitForScreen(terminal, expected, {24, 0}));
}

TEST(WeaponListTest, AfterTheLastStopTheWeaponShownBeforeComesBack) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  ASSERT_TRUE(terminal.send("nnnn"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(5), WeaponScreenCursor));
  ASSERT_TRUE(terminal.send("v"));
  ASSERT_TRUE(turnPages(terminal, 1, 12));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(5), WeaponScreenCursor));
  ASSERT_TRUE(terminal.send("n"));
  EXPECT_TRUE(waitForScreen(terminal, numberedWeaponScreen(6), WeaponScreenCursor));
}

// Only the key text "s" selects: S and the other keys turn the page.
TEST(WeaponListTest, UpperCaseSEscapeAndQTurnThePage) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnListedWeapons(terminal));
  ASSERT_TRUE(terminal.send("v"));
  ASSERT_TRUE(turnPages(terminal, 1, 1, "S"));
  ASSERT_TRUE(turnPages(terminal, 2, 2, keys::Escape));
  ASSERT_TRUE(turnPages(terminal, 3, 3, "q"));
  ASSERT_TRUE(terminal.waitForRowText(22, entryLine(88)));
  EXPECT_EQ(terminal.rowText(23), Prompt);
  EXPECT_EQ(terminal.rowText(0), Prompt);
}

struct StopCase {
  const char* name;
  int stop;
  std::string_view key;
  std::string firstRow;  // what row 0 shows while the number is asked for
  int entryAbovePrompt;  // on row 21
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class SelectAtStopTest : public ::testing::TestWithParam<StopCase> {};

// The prompt of the stop comes to row 22, where "Enter Weapon Number" covers its start; the list
// stays until the number is taken.
TEST_P(SelectAtStopTest, AsksForTheNumberUnderTheList) {
  const StopCase& c = GetParam();
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnListedWeapons(terminal));
  ASSERT_TRUE(terminal.send("v"));
  ASSERT_TRUE(turnPages(terminal, 1, c.stop - 1));
  ASSERT_TRUE(turnPages(terminal, c.stop, c.stop, c.key));
  ASSERT_TRUE(terminal.waitForRowText(23, "?")) << terminal.screenDump();
  EXPECT_EQ(terminal.rowText(0), c.firstRow);
  EXPECT_EQ(terminal.rowText(21), entryLine(c.entryAbovePrompt));
  EXPECT_EQ(terminal.rowText(22), SelectPrompt);
  EXPECT_EQ(terminal.rowText(23), "?");
  EXPECT_EQ(terminal.rowText(24), "");
  EXPECT_EQ(terminal.cursor(), (ScreenPosition{23, 1}));
  ASSERT_TRUE(terminal.send("77"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?77"));
  EXPECT_EQ(terminal.rowText(22), SelectPrompt);
  ASSERT_TRUE(terminal.send(keys::Enter));
  EXPECT_TRUE(waitForScreen(terminal, numberedWeaponScreen(77), WeaponScreenCursor));
}

INSTANTIATE_TEST_SUITE_P(
    WeaponList, SelectAtStopTest,
    ::testing::Values(StopCase{"FirstStop", 1, "s", entryLine(1), 22},
                      StopCase{"FourthStop", 4, "s", entryLine(67), 88},
                      StopCase{"LastStop", 12, "s", entryLine(225), 245},
                      StopCase{"CtrlLeftAtTheFirstStop", 1, CtrlLeft, entryLine(1), 22},
                      StopCase{"CtrlLeftAtTheFourthStop", 4, CtrlLeft, entryLine(67), 88}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed before a stop wait for it; those still waiting when the number is asked for are
// thrown away.
TEST(WeaponListTest, KeysTypedAheadAreKeptForTheStopsButNotForTheNumber) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnListedWeapons(terminal));
  ASSERT_TRUE(terminal.send("vxs99"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  EXPECT_EQ(terminal.rowText(21), entryLine(44));
  EXPECT_EQ(terminal.rowText(22), SelectPrompt);
  ASSERT_TRUE(terminal.send("3"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?3"));
  EXPECT_EQ(terminal.rowText(23), "?3");
  ASSERT_TRUE(terminal.send(keys::Enter));
  EXPECT_TRUE(terminal.waitForRowText(3, "(a)  Weapon Name:"));
  EXPECT_TRUE(terminal.waitForRowText(2, "Weapon Number:           3"));
}

}  // namespace
}  // namespace e2e
