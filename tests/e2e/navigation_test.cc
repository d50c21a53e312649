// Stepping with n and l and selecting a weapon by number, typed on a terminal: what shows, where
// the prompts stand, and the bytes a step sends.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"

namespace e2e {
namespace {

constexpr int LastWeapon = 245;
// A step rewrites the number, the name and eleven values; far more than that is a redraw.
constexpr std::size_t MostBytesOfAStep = 400;
constexpr ScreenCell LightCyan{U' ', 14, 0};
constexpr ScreenCell LightGrey{U' ', 7, 0};

// Types s and the line, and Enter, once the "?" shows (the line read throws away keys typed
// before it).
::testing::AssertionResult selectWeapon(PtyTerminal& terminal, std::string_view line) {
  if (!terminal.send("s") || !terminal.waitForRowText(23, "?") || !terminal.send(line) ||
      !terminal.send(keys::Enter)) {
    return ::testing::AssertionFailure() << "no prompt:\n" << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

// The bytes the editor sends for one key, read until the screen shows the rows expected after it
// and no more output comes.
std::string outputOfKey(PtyTerminal& terminal, std::string_view key,
                        const std::vector<std::string>& expected) {
  std::size_t before = terminal.output().size();
  EXPECT_TRUE(terminal.send(key));
  EXPECT_TRUE(waitForScreen(terminal, expected, WeaponScreenCursor));
  EXPECT_TRUE(terminal.waitSettled());
  return terminal.output().substr(before);
}

bool sameColours(const ScreenCell& cell, const ScreenCell& colours) {
  return cell.foreground == colours.foreground && cell.background == colours.background;
}

struct StepCase {
  const char* name;
  int from;
  std::string_view key;
  int to;
};

void PrintTo(const StepCase& c, std::ostream* out) {
  *out << c.name;
}

class StepTest : public ::testing::TestWithParam<StepCase> {};

// Weapons 1 and 245 have the range 255, weapons 2 and 244 the range 7: no digit of the 255 may
// stay. From weapon 10 to 9 the name gets shorter: no letter of the longer one may stay.
TEST_P(StepTest, InsideTheRangeSendsOnlyTheNumberAndTheValues) {
  const StepCase& c = GetParam();
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  if (c.from != 1) {
    ASSERT_TRUE(selectWeapon(terminal, std::to_string(c.from)));
    ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(c.from), WeaponScreenCursor));
  }
  std::string sent = outputOfKey(terminal, c.key, numberedWeaponScreen(c.to));
  EXPECT_LE(sent.size(), MostBytesOfAStep);
  for (std::string_view label : {"Weapon Editor", "Number:", "Weapon Name:", "Size:", "Range:",
                                 "Unknown C:", "Next Weapon", "Last Weapon", "Quit"}) {
    EXPECT_EQ(sent.find(label), std::string::npos) << label << " written again";
  }
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos) << "the screen was cleared";
  EXPECT_TRUE(sameColours(terminal.cell(2, 25), LightCyan));
  EXPECT_TRUE(sameColours(terminal.cell(9, 25), LightCyan));
}

INSTANTIATE_TEST_SUITE_P(Navigation, StepTest,
                         ::testing::Values(StepCase{"NextOn1", 1, "n", 2},
                                           StepCase{"LastOn245", 245, "l", 244},
                                           StepCase{"LastOn10", 10, "l", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// Past either end the editor goes back to weapon 1; the n that follows shows weapon 2, so the
// l on weapon 1 did not take it to weapon 245.
TEST(NavigationTest, PastEitherEndBackToWeaponOne) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  ASSERT_TRUE(selectWeapon(terminal, "245"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(LastWeapon), WeaponScreenCursor));
  ASSERT_TRUE(terminal.send("n"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(1), WeaponScreenCursor));
  ASSERT_TRUE(terminal.send("l"));
  ASSERT_TRUE(stillRunning(terminal));
  EXPECT_EQ(screenDifference(terminal, numberedWeaponScreen(1), WeaponScreenCursor), "");
  ASSERT_TRUE(terminal.send("n"));
  EXPECT_TRUE(waitForScreen(terminal, numberedWeaponScreen(2), WeaponScreenCursor));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
}

struct SelectCase {
  const char* name;
  std::string_view line;
  int weapon;
};

void PrintTo(const SelectCase& c, std::ostream* out) {
  *out << c.name;
}

class SelectNumberTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectNumberTest, ClampsToTheWeaponNumbers) {
  const SelectCase& c = GetParam();
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  ASSERT_TRUE(terminal.send("s"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  EXPECT_EQ(terminal.rowText(22), "Enter Weapon Number");
  EXPECT_EQ(terminal.cursor(), (ScreenPosition{23, 1}));
  ASSERT_TRUE(terminal.send(c.line));
  ASSERT_TRUE(terminal.waitForRowText(23, "?" + std::string(c.line)));
  ASSERT_TRUE(terminal.send(keys::Enter));
  EXPECT_TRUE(waitForScreen(terminal, numberedWeaponScreen(c.weapon), WeaponScreenCursor));
}

INSTANTIATE_TEST_SUITE_P(
    Select, SelectNumberTest,
    ::testing::Values(SelectCase{"Zero", "0", 1}, SelectCase{"LoneMinus", "-", 1},
                      SelectCase{"MinusFive", "-5", 1}, SelectCase{"One", "1", 1},
                      SelectCase{"Twelve", "12", 12}, SelectCase{"Last", "245", 245},
                      SelectCase{"PastTheLast", "246", 245},
                      SelectCase{"Largest", "2147483647", 245}),
    [](const auto& info) { return std::string(info.param.name); });

// The weapon screen of weapon 1 cut off above the prompt, "Enter Weapon Number", a "?" with the
// echo of each refused line and the "?" now waiting, scrolled so that the last stands on row 24.
std::vector<std::string> promptScreen(const std::vector<std::string>& refused) {
  std::vector<std::string> rows = numberedWeaponScreen(1);
  rows.resize(22);
  rows.push_back("Enter Weapon Number");
  for (std::string line : refused) {
    line = "?" + line;
    rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  rows.push_back("?");
  if (rows.size() > 25) rows.erase(rows.begin(), rows.end() - 25);
  return rows;
}

TEST(SelectRefusedTest, EveryRefusedLineGetsANewPromptOnTheNextRowScrollingFromRow24) {
  const std::vector<std::string> lines = {"", "a", " ", "2147483648", "12345678901"};
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  ASSERT_TRUE(terminal.send("s"));
  ASSERT_TRUE(waitForScreen(terminal, promptScreen({}), {23, 1}));
  EXPECT_TRUE(sameColours(terminal.cell(22, 0), LightCyan));
  EXPECT_TRUE(sameColours(terminal.cell(23, 0), LightGrey)) << "the ? keeps the blank's colour";
  std::vector<std::string> refused;
  for (const std::string& line : lines) {
    ASSERT_TRUE(terminal.send(line));
    ASSERT_TRUE(terminal.send(keys::Enter));
    refused.push_back(line);
    ASSERT_TRUE(waitForScreen(terminal, promptScreen(refused), {24, 1})) << "'" << line << "'";
  }
  EXPECT_EQ(terminal.rowText(18), "Enter Weapon Number");
  ASSERT_TRUE(terminal.send("7"));
  ASSERT_TRUE(terminal.send(keys::Enter));
  EXPECT_TRUE(waitForScreen(terminal, numberedWeaponScreen(7), WeaponScreenCursor));
}

TEST(SelectTypeAheadTest, KeysWaitingWhenTheLineReadBeginsAreThrownAway) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  ASSERT_TRUE(terminal.send("s99"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  ASSERT_TRUE(terminal.send("5"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?5"));
  EXPECT_EQ(terminal.rowText(23), "?5");
  ASSERT_TRUE(terminal.send(keys::Enter));
  EXPECT_TRUE(waitForScreen(terminal, numberedWeaponScreen(5), WeaponScreenCursor));
}

// Every cell of a screen with its colours, and the cursor.
struct Snapshot {
  std::vector<ScreenCell> cells;
  ScreenPosition cursor;
};

Snapshot snapshot(const PtyTerminal& terminal) {
  Snapshot taken{{}, terminal.cursor()};
  for (int row = 0; row < terminal.rows(); ++row) {
    for (int column = 0; column < terminal.columns(); ++column) {
      taken.cells.push_back(terminal.cell(row, column));
    }
  }
  return taken;
}

bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  return a.character == b.character && sameColours(a, b) && a.bold == b.bold &&
         a.blink == b.blink && a.reverse == b.reverse;
}

// The first cell in which two snapshots differ, or the cursor; empty when they are the same.
std::string snapshotDifference(const Snapshot& a, const Snapshot& b) {
  for (std::size_t index = 0; index < a.cells.size(); ++index) {
    if (!sameCell(a.cells[index], b.cells[index])) {
      return "cell " + std::to_string(index / 80) + "," + std::to_string(index % 80) + " differs";
    }
  }
  return a.cursor == b.cursor ? "" : "the cursor differs";
}

TEST(SelectThenStepTest, SelectingTwoThenLastShowsTheScreenOfTheStart) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  ASSERT_TRUE(terminal.waitSettled());
  Snapshot start = snapshot(terminal);
  ASSERT_TRUE(selectWeapon(terminal, "2"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(2), WeaponScreenCursor));
  ASSERT_TRUE(terminal.send("l"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(1), WeaponScreenCursor));
  ASSERT_TRUE(terminal.waitSettled());
  EXPECT_EQ(snapshotDifference(snapshot(terminal), start), "") << terminal.screenDump();
}

}  // namespace
}  // namespace e2e
