// The start-up file check on a terminal: the list of missing nation files, the warning in its
// colours, the answers, and the list still readable once the editor has ended.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

using testing_support::fileText;

namespace fs = std::filesystem;

// How a cell is expected to look: its colours and the attributes that stand for bright ones.
struct Style {
  int foreground;
  int background;
  bool bold = false;
  bool blink = false;
};

// The PC attributes of the check and of the editor as one kind of terminal shows them.
struct TerminalKind {
  const char* name;
  const char* term;
  Style grey;       // 0x07
  Style warning;    // 0xF1: blue on background 15
  Style white;      // 0x0F
  Style yellow;     // 0x0E
  Style lightCyan;  // 0x0B, the editor's colour
};

constexpr TerminalKind Xterm256{"Xterm256", "xterm-256color", {7, 0}, {4, 15},
                                {15, 0},    {11, 0},          {14, 0}};
constexpr TerminalKind Linux8{"Linux8Colours", "linux",      {7, 0},      {4, 7, false, true},
                              {7, 0, true},    {3, 0, true}, {6, 0, true}};

void PrintTo(const TerminalKind& kind, std::ostream* out) {
  *out << kind.name;
}

const std::vector<std::string> AllNames(NationFileNames.begin(), NationFileNames.end());

std::vector<std::string> allBut(const std::string& missing) {
  std::vector<std::string> names;
  for (const std::string& name : AllNames) {
    if (name != missing) names.push_back(name);
  }
  return names;
}

// The warning's rows from row 3 on, as written; the terminal shows their trailing spaces as blanks.
const std::vector<std::string> WarningRows = {
    "*****VORSICHT!****VORSICHT!****VORSICHT!****VORSICHT!****VORSICHT!*****",
    " ",
    "The listed files are not present in this directory.  You cannot        ",
    "perform editing operations on them.  Errors may occur in other editing ",
    "procedures.  Copy these files from your Kestravold CD into your",
    "Kestravold main directory on your hard drive.",
    " ",
    "Enter 'y' to continue or 'n' to quit",
};

constexpr ScreenPosition AnswerCursor{11, 0};

struct ExpectedRow {
  std::string text;
  Style style;
};

std::vector<ExpectedRow> warningScreen(const TerminalKind& kind, const std::string& missingRow) {
  std::vector<ExpectedRow> rows = {
      {"CHECKING FOR FILES", kind.grey}, {"  ", kind.grey}, {missingRow, kind.grey}};
  rows.push_back({WarningRows[0], kind.warning});
  for (std::size_t row = 1; row + 1 < WarningRows.size(); ++row) {
    rows.push_back({WarningRows[row], kind.white});
  }
  rows.push_back({WarningRows.back(), kind.yellow});
  return rows;
}

// A blank shows only its background (and blink), so its foreground and bold are not compared.
bool hasStyle(const ScreenCell& cell, Style style) {
  bool blank = cell.character == U' ';
  return (blank || (cell.foreground == style.foreground && cell.bold == style.bold)) &&
         cell.background == style.background && cell.blink == style.blink && !cell.reverse;
}

std::string describeCell(int row, int column, const ScreenCell& cell) {
  std::string character = cell.character < 0x80 ? std::string(1, char(cell.character)) : "?";
  return "cell " + std::to_string(row) + "," + std::to_string(column) + " '" + character + "' in " +
         std::to_string(cell.foreground) + " on " + std::to_string(cell.background) +
         (cell.bold ? " bold" : "") + (cell.blink ? " blink" : "") +
         (cell.reverse ? " reverse" : "");
}

// The first cell that differs from the expected rows in character or style (every cell below
// them blank in grey), or the cursor if it is elsewhere; empty when the screen is as expected.
std::string screenDifference(const PtyTerminal& terminal, const std::vector<ExpectedRow>& rows,
                             Style blank, ScreenPosition cursor) {
  for (int row = 0; row < terminal.rows(); ++row) {
    for (int column = 0; column < terminal.columns(); ++column) {
      const ExpectedRow* line = row < static_cast<int>(rows.size()) ? &rows[row] : nullptr;
      bool inText = line != nullptr && column < static_cast<int>(line->text.size());
      char32_t character = inText ? char32_t(line->text[column]) : U' ';
      ScreenCell cell = terminal.cell(row, column);
      if (cell.character != character || !hasStyle(cell, inText ? line->style : blank)) {
        return describeCell(row, column, cell) + "\n" + terminal.screenDump();
      }
    }
  }
  if (terminal.cursor() == cursor) return "";
  return "cursor elsewhere\n" + terminal.screenDump();
}

std::string warningDifference(const PtyTerminal& terminal, const TerminalKind& kind,
                              const std::string& missingRow) {
  return screenDifference(terminal, warningScreen(kind, missingRow), kind.grey, AnswerCursor);
}

// Every character of the screen in the editor's colour, every blank in grey.
std::string editorColourDifference(const PtyTerminal& terminal, const TerminalKind& kind) {
  for (int row = 0; row < terminal.rows(); ++row) {
    for (int column = 0; column < terminal.columns(); ++column) {
      ScreenCell cell = terminal.cell(row, column);
      if (cell.character == U' ' && hasStyle(cell, kind.grey)) continue;
      if (!hasStyle(cell, kind.lightCyan)) return describeCell(row, column, cell);
    }
  }
  return "";
}

// Each nation file of the game directory that is a regular file, unchanged since the start.
::testing::AssertionResult filesUnchanged(const PtyTerminal& terminal) {
  for (const std::string& name : AllNames) {
    fs::path path = terminal.gameDirectory().path() / name;
    if (!fs::is_regular_file(path)) continue;
    if (fileText(path) != zeroedNationFile()) {
      return ::testing::AssertionFailure() << name << " has changed";
    }
  }
  return ::testing::AssertionSuccess();
}

// Puts the named nation files into the game directory, then whatever else the test needs, and
// starts the editor up to its title screen.
::testing::AssertionResult startWith(PtyTerminal& terminal, const std::vector<std::string>& names,
                                     const std::function<void(const fs::path&)>& extra = {}) {
  for (const std::string& name : names) {
    if (!terminal.gameDirectory().writeFile(name, zeroedNationFile())) {
      return ::testing::AssertionFailure() << "cannot write " << name;
    }
  }
  if (extra) extra(terminal.gameDirectory().path());
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (terminal.waitFor([&] { return showsTitle(terminal); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no title screen:\n" << terminal.screenDump();
}

bool showsQuestion(const PtyTerminal& terminal) {
  return terminal.rowText(10) == WarningRows.back() && terminal.cursor() == AnswerCursor;
}

bool showsWeaponScreen(const PtyTerminal& terminal) {
  return terminal.rowText(0) == "Weapon Editor";
}

// Ends the title and waits for the warning, then for the rest of its output.
::testing::AssertionResult passTitleToWarning(PtyTerminal& terminal) {
  if (!terminal.send(" ")) return ::testing::AssertionFailure() << "cannot type";
  if (!terminal.waitFor([&] { return showsQuestion(terminal); })) {
    return ::testing::AssertionFailure() << "no warning:\n" << terminal.screenDump();
  }
  terminal.waitSettled();
  return ::testing::AssertionSuccess();
}

// After the editor has ended: the normal screen shows the missing names and the warning on
// consecutive rows, trailing spaces aside.
std::string listAfterExitDifference(const PtyTerminal& terminal, const std::string& missingRow) {
  std::vector<std::string> lines = {missingRow.substr(0, missingRow.find_last_not_of(' ') + 1)};
  for (const std::string& row : WarningRows) {
    lines.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  for (int first = 0; first + static_cast<int>(lines.size()) <= terminal.rows(); ++first) {
    int row = 0;
    while (row < static_cast<int>(lines.size()) && terminal.rowText(first + row) == lines[row]) {
      ++row;
    }
    if (row == static_cast<int>(lines.size())) return "";
  }
  return "the list of missing files is not on the screen:\n" + terminal.screenDump();
}

TEST(FileCheckTerminalTest, WithAllFilesPresentTheWeaponScreenFollowsTheTitleKey) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startWith(terminal, AllNames));
  ASSERT_TRUE(terminal.send(" "));
  ASSERT_TRUE(terminal.waitFor([&] { return showsWeaponScreen(terminal); }))
      << terminal.screenDump();
  ASSERT_TRUE(stillRunning(terminal));
  EXPECT_EQ(terminal.screenText().find("CHECKING"), std::string::npos) << terminal.screenDump();
  EXPECT_EQ(editorColourDifference(terminal, Xterm256), "");
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
}

// A game directory and the row of missing names it gives, or none when the check is silent.
struct GameCase {
  const char* name;
  std::vector<std::string> files;
  std::function<void(const fs::path&)> obus;  // makes something named OBUS, if set
  std::optional<std::string> missingRow;
};

void PrintTo(const GameCase& game, std::ostream* out) {
  *out << game.name;
}

std::vector<GameCase> gameCases() {
  return {
      {"OnlyObjaMissing", allBut("OBJA"), {}, "OBJA    "},
      {"AllMissing", {}, {}, "OBPZ  OBBR  OBMA  OBJA  OBUS    "},
      {"ObusReadOnly", allBut("OBUS"),
       [](const fs::path& dir) {
         std::ofstream(dir / "OBUS", std::ios::binary) << zeroedNationFile();
         fs::permissions(dir / "OBUS", fs::perms::owner_read | fs::perms::group_read);
       },
       std::nullopt},
      {"ObusDirectory", allBut("OBUS"),
       [](const fs::path& dir) { fs::create_directory(dir / "OBUS"); }, "OBUS    "},
      {"ObusPipe", allBut("OBUS"),
       [](const fs::path& dir) { mkfifo((dir / "OBUS").c_str(), 0644); }, "OBUS    "},
      {"ObusDanglingLink", allBut("OBUS"),
       [](const fs::path& dir) { fs::create_symlink("nowhere", dir / "OBUS"); }, "OBUS    "},
  };
}

class FileCheckGameTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(FileCheckGameTest, ListsWhatIsMissingThenQuitsOnN) {
  const GameCase& game = GetParam();
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startWith(terminal, game.files, game.obus));
  if (!game.missingRow) {
    ASSERT_TRUE(terminal.send(" "));
    EXPECT_TRUE(terminal.waitFor([&] { return showsWeaponScreen(terminal); }))
        << terminal.screenDump();
    ASSERT_TRUE(terminal.send("q"));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
    return;
  }
  ASSERT_TRUE(passTitleToWarning(terminal));
  EXPECT_EQ(warningDifference(terminal, Xterm256, *game.missingRow), "");
  ASSERT_TRUE(terminal.send("n"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(filesUnchanged(terminal));
  EXPECT_EQ(listAfterExitDifference(terminal, *game.missingRow), "");
}

INSTANTIATE_TEST_SUITE_P(Games, FileCheckGameTest, ::testing::ValuesIn(gameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class FileCheckColourTest : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(FileCheckColourTest, ShowsTheWarningInItsColours) {
  const TerminalKind& kind = GetParam();
  PtyTerminal terminal(editorOptions(kind.term));
  ASSERT_TRUE(startWith(terminal, allBut("OBJA")));
  ASSERT_TRUE(passTitleToWarning(terminal));
  EXPECT_EQ(warningDifference(terminal, kind, "OBJA    "), "");
  ASSERT_TRUE(terminal.send("y"));
  ASSERT_TRUE(terminal.waitFor([&] { return showsWeaponScreen(terminal); }))
      << terminal.screenDump();
  terminal.waitSettled();
  EXPECT_EQ(editorColourDifference(terminal, kind), "") << terminal.screenDump();
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

INSTANTIATE_TEST_SUITE_P(Terminals, FileCheckColourTest, ::testing::Values(Xterm256, Linux8),
                         [](const auto& info) { return std::string(info.param.name); });

// One answer typed at the warning.
struct Answer {
  const char* name;
  std::string_view bytes;
  bool goesOn;
};

void PrintTo(const Answer& answer, std::ostream* out) {
  *out << answer.name;
}

constexpr Answer Answers[] = {
    {"LowerY", "y", true},  {"UpperY", "Y", true},  {"CtrlC", keys::CtrlC, true},
    {"LowerN", "n", false}, {"UpperN", "N", false},
};

class FileCheckAnswerTest : public ::testing::TestWithParam<Answer> {};

TEST_P(FileCheckAnswerTest, GoesOnInTheEditorsColourOrEndsWithNothingChanged) {
  const Answer& answer = GetParam();
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startWith(terminal, allBut("OBMA")));
  ASSERT_TRUE(passTitleToWarning(terminal));
  ASSERT_TRUE(terminal.send(answer.bytes));
  if (answer.goesOn) {
    ASSERT_TRUE(terminal.waitFor([&] { return showsWeaponScreen(terminal); }))
        << terminal.screenDump();
    ASSERT_TRUE(stillRunning(terminal));
    EXPECT_EQ(editorColourDifference(terminal, Xterm256), "") << terminal.screenDump();
    ASSERT_TRUE(terminal.send("q"));
  }
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_TRUE(filesUnchanged(terminal));
  if (!answer.goesOn) {
    EXPECT_EQ(listAfterExitDifference(terminal, "OBMA    "), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, FileCheckAnswerTest, ::testing::ValuesIn(Answers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileCheckTerminalTest, OtherKeysLeaveTheWarningAsItIs) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startWith(terminal, allBut("OBUS")));
  ASSERT_TRUE(passTitleToWarning(terminal));
  for (std::string_view key :
       {keys::Enter, keys::Escape, std::string_view("q"), keys::Up, keys::F1, keys::F10}) {
    ASSERT_TRUE(terminal.send(key));
    ASSERT_TRUE(stillRunning(terminal));
    EXPECT_EQ(warningDifference(terminal, Xterm256, "OBUS    "), "");
  }
  ASSERT_TRUE(terminal.send("n"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(filesUnchanged(terminal));
}

// An answer typed together with the title key is waiting when the warning comes, and is taken
// at once.
TEST(FileCheckTerminalTest, AnAnswerTypedAheadIsTakenAtOnce) {
  PtyTerminal goesOn(editorOptions());
  ASSERT_TRUE(startWith(goesOn, allBut("OBJA")));
  ASSERT_TRUE(goesOn.send(" y"));
  ASSERT_TRUE(goesOn.waitFor([&] { return showsWeaponScreen(goesOn); })) << goesOn.screenDump();
  ASSERT_TRUE(stillRunning(goesOn));
  ASSERT_TRUE(goesOn.send("q"));
  EXPECT_EQ(goesOn.waitExit(), ExitStatus::exited(0));

  PtyTerminal quits(editorOptions());
  ASSERT_TRUE(startWith(quits, allBut("OBJA")));
  ASSERT_TRUE(quits.send(" n"));
  EXPECT_EQ(quits.waitExit(), ExitStatus::exited(0)) << quits.screenDump();
  EXPECT_TRUE(filesUnchanged(quits));
  EXPECT_EQ(listAfterExitDifference(quits, "OBJA    "), "");
}

}  // namespace
}  // namespace e2e
