/*
 * Runs the start-up check against temporary game directories, with a scripted keyboard and a
 * console in memory. Each test sets up which nation files are present, queues keys, calls
 * fileCheck, and then looks at the result, the screen and the keys left unread. Whole screens are
 * built by screenOf and warningScreen and compared by firstDifference, whose empty answer means
 * equal. Files are also made and looked up by bare name, so these tests depend on the working
 * directory being the game directory.
 */
#include "check/file_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console_screen.h"
#include "support/test_support.h"

namespace check {
namespace {

using platform::characterKey;
using platform::KeyEvent;
using platform::scanKey;
using platform::TextConsole;
using testing_support::ScriptedKeyboard;
using testing_support::TemporaryGameDirectory;

const std::vector<std::string> AllNames(platform::NationFileNames.begin(),
                                        platform::NationFileNames.end());
// The check looks at presence alone, so the contents are arbitrary; a fixed pattern lets a test
// see that a file was left unchanged.
const std::vector<std::uint8_t> TableBytes(7000, 0x2A);

struct ExpectedRow {
  std::uint8_t attribute;
  std::string text;
};

// A console holding the rows from row 0 down, every other cell blank, and the cursor.
TextConsole screenOf(const std::vector<ExpectedRow>& rows, platform::CursorPosition cursor) {
  // Cells that no row covers keep the state of a new console, so leftover text outside the rows
  // shows up as a difference.
  TextConsole screen;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const std::string& text = rows[row].text;
    for (int column = 0; column < static_cast<int>(text.size()); ++column) {
      screen.storeCell(row, column, static_cast<std::uint8_t>(text[column]), rows[row].attribute);
    }
  }
  screen.moveCursor(cursor.row, cursor.column);
  return screen;
}

// The warning screen with the given list of missing names on row 2, cursor below the question.
TextConsole warningScreen(const std::string& missingNames) {
  // The rows spell the texts out instead of sharing the check's constants, so a change to its
  // wording or colours fails here. missingNames must carry its own blanks: two after each name and
  // two more that end the list, as in "OBJA" and four blanks. Eleven rows, 0 to 10, put the cursor
  // on row 11.
  return screenOf(
      {
          {0x07, "CHECKING FOR FILES"},
          {0x07, "  "},
          {0x07, missingNames},
          {0xF1, "*****VORSICHT!****VORSICHT!****VORSICHT!****VORSICHT!****VORSICHT!*****"},
          {0x0F, " "},
          {0x0F, "The listed files are not present in this directory.  You cannot        "},
          {0x0F, "perform editing operations on them.  Errors may occur in other editing "},
          {0x0F, "procedures.  Copy these files from your Kestravold CD into your"},
          {0x0F, "Kestravold main directory on your hard drive."},
          {0x0F, " "},
          {0x0E, "Enter 'y' to continue or 'n' to quit"},
      },
      {11, 0});
}

std::string describeCell(platform::Cell cell) {
  return "'" + std::string(1, static_cast<char>(cell.glyph)) + "' in " +
         std::to_string(cell.attribute);
}

// The first cell in which two screens differ, or the cursor; empty if they are the same.
std::string firstDifference(const TextConsole& have, const TextConsole& want) {
  for (int row = 0; row < platform::ScreenRows; ++row) {
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      platform::Cell a = have.cell(row, column);
      platform::Cell b = want.cell(row, column);
      if (a == b) continue;
      // The whole screen goes into the message because one differing cell seldom tells what went
      // wrong, for instance when a line has moved down by one.
      std::string screen;
      for (int line = 0; line < platform::ScreenRows; ++line) {
        screen += "|" + testing_support::rowText(have, line) + "\n";
      }
      return "cell " + std::to_string(row) + "," + std::to_string(column) + " is " +
             describeCell(a) + ", expected " + describeCell(b) + "; the screen:\n" + screen;
    }
  }
  // Reached only when all cells agree, so a wrong cursor is reported only for a screen that is
  // otherwise right.
  if (have.cursor() == want.cursor()) return "";
  return "cursor at " + std::to_string(have.cursor().row) + "," +
         std::to_string(have.cursor().column);
}

// A game directory holding the nation files of the given names as regular files.
void writeNationFiles(const TemporaryGameDirectory& game, const std::vector<std::string>& names) {
  for (const std::string& name : names) game.writeFile(name, TableBytes);
}

std::vector<std::string> allBut(const std::string& missing) {
  std::vector<std::string> names;
  // Keeps the order of AllNames; a name that is not among them removes nothing.
  for (const std::string& name : AllNames) {
    if (name != missing) names.push_back(name);
  }
  return names;
}

// A screen left by the editor in its own colour, so that the check's clearing shows and any of
// the editor's colour reaching the check would.
TextConsole scribbledConsole() {
  TextConsole console;
  console::ConsoleScreen editor(console);
  editor.setColour(11, 0);
  // Row 20 lies below everything the check writes, so this text can vanish only if the screen is
  // cleared and not merely written over.
  editor.placeCursor(20, 30);
  editor.writeText("left by the title screen");
  return console;
}

TEST(FileCheckTest, AllPresentShowsTheHeadingAndReadsNoKey) {
  TemporaryGameDirectory game;
  writeNationFiles(game, AllNames);
  TextConsole console = scribbledConsole();
  ScriptedKeyboard keyboard;
  // An n is queued because it would turn the result into Quit if the check read it; a y would
  // leave the result the same.
  keyboard.typeAhead("n");
  EXPECT_EQ(fileCheck(console, keyboard), FileCheckResult::Continue);
  TextConsole expected = screenOf({{0x07, "CHECKING FOR FILES"}, {0x07, "  "}}, {2, 0});
  EXPECT_EQ(firstDifference(console, expected), "");
  EXPECT_EQ(keyboard.waits, 0);
  EXPECT_EQ(keyboard.keysLeft(), 1u);
}

TEST(FileCheckTest, ListsTheMissingNamesInOrderAboveTheWarning) {
  struct Case {
    std::vector<std::string> present;
    std::string missingRow;
  };
  // The third case lists its present files out of the check's order and has gaps between the
  // missing ones, so the row must follow the check's order and not that of creation. The last case
  // has no files at all.
  const Case cases[] = {
      {allBut("OBJA"), "OBJA    "},
      {allBut("OBPZ"), "OBPZ    "},
      {{"OBBR", "OBJA"}, "OBPZ  OBMA  OBUS    "},
      {{}, "OBPZ  OBBR  OBMA  OBJA  OBUS    "},
  };
  for (const Case& c : cases) {
    TemporaryGameDirectory game;
    writeNationFiles(game, c.present);
    TextConsole console = scribbledConsole();
    TextConsole shownAtQuestion;
    ScriptedKeyboard keyboard;
    // Copies the console at this point of the script, before the y is given. Comparing both the
    // copy and the final console shows that the warning is complete when the question is asked and
    // that the answer draws nothing more.
    keyboard.then([&] { shownAtQuestion = console; });
    keyboard.type("y");
    EXPECT_EQ(fileCheck(console, keyboard), FileCheckResult::Continue);
    EXPECT_EQ(firstDifference(shownAtQuestion, warningScreen(c.missingRow)), "") << c.missingRow;
    EXPECT_EQ(firstDifference(console, warningScreen(c.missingRow)), "") << c.missingRow;
  }
}

TEST(FileCheckTest, TheAnswerDecidesAndOtherKeysChangeNothing) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    FileCheckResult result;
  };
  // Keys that are no answer: three characters and two scan codes. Q stands for a lower-case q,
  // which does not quit here.
  const KeyEvent Enter = characterKey(13), Esc = characterKey(27), Q = characterKey('q'),
                 Up = scanKey(72), F1 = scanKey(59);
  const Case cases[] = {
      {"y", {characterKey('y')}, FileCheckResult::Continue},
      {"Y", {characterKey('Y')}, FileCheckResult::Continue},
      {"Ctrl+C", {characterKey(3)}, FileCheckResult::Continue},
      {"n", {characterKey('n')}, FileCheckResult::Quit},
      {"N", {characterKey('N')}, FileCheckResult::Quit},
      {"others, then n", {Enter, Esc, Q, Up, F1, characterKey('n')}, FileCheckResult::Quit},
      {"others, then y", {Enter, Esc, Q, Up, F1, characterKey('y')}, FileCheckResult::Continue},
  };
  for (const Case& c : cases) {
    TemporaryGameDirectory game;
    writeNationFiles(game, allBut("OBUS"));
    TextConsole console;
    ScriptedKeyboard keyboard;
    // Each key is queued by a call of its own, so the keys arrive one after another and not as a
    // single batch.
    for (KeyEvent key : c.keys) keyboard.type({key});
    EXPECT_EQ(fileCheck(console, keyboard), c.result) << c.name;
    // Keys that are no answer must be read and dropped too, so none may remain once the y, n or
    // Ctrl+C has been taken.
    EXPECT_EQ(keyboard.keysLeft(), 0u) << c.name;
    EXPECT_EQ(firstDifference(console, warningScreen("OBUS    ")), "") << c.name;
    // Neither answer may touch the disk: the four present files keep their bytes, and the missing
    // one is not created.
    for (const std::string& name : allBut("OBUS")) EXPECT_EQ(game.readFile(name), TableBytes);
    EXPECT_FALSE(std::filesystem::exists("OBUS"));
  }
}

TEST(FileCheckTest, TakesAnAnswerTypedAheadAtOnce) {
  // Stays empty for both answers, so one directory serves the two runs and all five names are
  // listed.
  TemporaryGameDirectory game;
  for (auto [typed, result] :
       {std::pair{"y", FileCheckResult::Continue}, std::pair{"n", FileCheckResult::Quit}}) {
    TextConsole console;
    ScriptedKeyboard keyboard;
    keyboard.typeAhead(typed);
    EXPECT_EQ(fileCheck(console, keyboard), result) << typed;
    // No waits means that the key queued beforehand was used, not thrown away before the question.
    EXPECT_EQ(keyboard.waits, 0) << typed;
    EXPECT_EQ(firstDifference(console, warningScreen("OBPZ  OBBR  OBMA  OBJA  OBUS    ")), "");
  }
}

void writeTable(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  std::fwrite(TableBytes.data(), 1, TableBytes.size(), file);
  std::fclose(file);
}

// Returns void because ASSERT_EQ leaves the function with a plain return. That ends only this
// helper, not the test that called it.
void makeSocket(const std::string& name) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed structure then supplies the
  // terminating null.
  name.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << name;
  // bind has created the entry in the directory, and closing the descriptor does not remove it, so
  // the socket file is still there for the check.
  close(fd);
}

// Root may read a read-only file all the same, so this is about presence only.
TEST(FileCheckTest, OnlyARegularFileOrALinkToOneIsPresent) {
  namespace fs = std::filesystem;
  struct Case {
    const char* kind;
    std::function<void(const std::string&)> make;
    bool present;
  };
  // Each maker puts one kind of entry in the place of OBUS while the other four files are regular,
  // so the outcome depends on that entry alone.
  const Case cases[] = {
      {"regular file", writeTable, true},
      {"empty file", [](const std::string& name) { std::fclose(std::fopen(name.c_str(), "wb")); },
       true},
      {"read-only file",
       [](const std::string& name) {
         // The contents go in first, since an ordinary user could not open the file for writing
         // once the permissions are reduced.
         writeTable(name);
         fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
       },
       true},
      {"link to a regular file",
       [](const std::string& name) {
         // The target has a name that is not a nation file's, so it cannot itself count as
         // present. The link is relative and is resolved from its own directory.
         writeTable("table");
         fs::create_symlink("table", name);
       },
       true},
      {"directory", [](const std::string& name) { fs::create_directory(name); }, false},
      {"named pipe", [](const std::string& name) { mkfifo(name.c_str(), 0644); }, false},
      {"socket", makeSocket, false},
      {"dangling link", [](const std::string& name) { fs::create_symlink("nowhere", name); },
       false},
      {"link to a directory",
       [](const std::string& name) {
         fs::create_directory("folder");
         fs::create_directory_symlink("folder", name);
       },
       false},
      {"link to a device", [](const std::string& name) { fs::create_symlink("/dev/null", name); },
       false},
      {"link to itself", [](const std::string& name) { fs::create_symlink(name, name); }, false},
  };
  for (const Case& c : cases) {
    TemporaryGameDirectory game;
    writeNationFiles(game, allBut("OBUS"));
    c.make("OBUS");
    // symlink_status looks at the link itself, so the dangling link and the link to itself pass
    // here. This proves that the maker worked, and that a missing result is not due to an empty
    // place.
    ASSERT_TRUE(fs::exists(fs::symlink_status("OBUS"))) << c.kind;
    TextConsole console;
    ScriptedKeyboard keyboard;
    keyboard.typeAhead("y");
    // Continue is right in both cases, because the queued y also answers the warning. Row 2 and
    // the key count tell the cases apart.
    EXPECT_EQ(fileCheck(console, keyboard), FileCheckResult::Continue) << c.kind;
    // Row 2 holds the list of missing names. When OBUS is present the check stops after rows 0 and
    // 1 and leaves it blank.
    EXPECT_EQ(testing_support::rowText(console, 2), c.present ? "" : "OBUS") << c.kind;
    EXPECT_EQ(keyboard.keysLeft(), c.present ? 1u : 0u) << c.kind;
  }
}

// A game copied from a file system that ignores case may have "obus"; it counts as OBUS.
TEST(FileCheckTest, ANameThatDiffersOnlyInCaseCountsAsPresent) {
  TemporaryGameDirectory game;
  writeNationFiles(game, allBut("OBUS"));
  // Only the lower-case name is created; OBUS was left out above.
  writeTable("obus");
  TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.typeAhead("y");
  EXPECT_EQ(fileCheck(console, keyboard), FileCheckResult::Continue);
  // The y still queued shows that no question was asked, which the result alone could not.
  EXPECT_EQ(keyboard.keysLeft(), 1u);
}

}  // namespace
}  // namespace check
