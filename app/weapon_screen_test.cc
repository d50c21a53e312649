/*
 * Runs the editor against scripted keys and an in-memory text console, then compares glyphs,
 * colours, cursor and the nation files on disk with what is expected. Most tests write files into
 * a temporary game directory, pass the title with one key and let the script run dry, so the
 * console keeps the last screen for checking. The weapon screen tests vary the file contents, and
 * the command loop tests vary the keys. AfterARefusedEdit instead enters the command loop directly
 * with a prepared state, so a write warning can stand on row 24 without a failing write.
 */
#include "app/weapon_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/command_loop.h"
#include "data/weapon_field.h"
#include "support/test_support.h"

namespace app {
namespace {

using platform::characterKey;
using platform::scanKey;
using testing_support::AnyKey;
using testing_support::rowAttributes;
using testing_support::rowText;
using testing_support::runEditorScript;
using testing_support::screenDifference;
using testing_support::ScriptedKeyboard;
using testing_support::ScriptEnded;
using testing_support::TemporaryGameDirectory;

// A nation file whose weapon 1 is "Pak 40" with the values 7, 0, 255, 12, 99, 100, 1, 2, 3, 45,
// 250, and whose other bytes are all 0x33.
std::vector<std::uint8_t> fixtureFile() {
  // The filler is the character 3, so a read from a wrong offset shows a 3 or the number 51
  // instead of passing as blank or zero.
  std::vector<std::uint8_t> bytes(7200, 0x33);
  const std::string name = "Pak 40";
  std::copy(name.begin(), name.end(), bytes.begin() + 15);
  // The zero ends the name at byte 21; without it the filler would follow straight after "Pak 40".
  bytes[15 + name.size()] = 0;
  // The values include both ends of a byte, 0 and 255, and numbers of one, two and three digits to
  // check the right alignment.
  const int values[data::ValueCount] = {7, 0, 255, 12, 99, 100, 1, 2, 3, 45, 250};
  for (int index = 0; index < data::ValueCount; ++index) {
    // WeaponFields[0] is skipped, as the name is written above: value 0 goes to field 1 and value
    // 10 to field 11, all for weapon 1.
    bytes[data::fieldOffset(data::WeaponFields[index + 1], 1)] =
        static_cast<std::uint8_t>(values[index]);
  }
  return bytes;
}

// Rows 0 to 20 as text without trailing blanks. Numbers end at column 25 and the name starts at
// column 22. Rows 15 to 20, the cursor row and the menu, do not depend on the file, so the
// empty-file test takes them from here.
const std::vector<std::string> WeaponOneRows = {
    "Weapon Editor",
    "",
    "Weapon Number:           1",
    "(a)  Weapon Name:     Pak 40",
    "(b)  Size:               7",
    "(c)  Unknown AP:         0",
    "(d)  AP Value:         255",
    "(e)  HE Value:          12",
    "(f)  Accuracy:          99",
    "(g)  Range:            100",
    "(h)  HVAP Value:         1",
    "(i)  HEAT Value:         2",
    "(j)  Unknown A:          3",
    "(k)  Unknown B:         45",
    "(m)  Unknown C:        250",
    "",
    "(n)  Next Weapon",
    "(l)  Last Weapon",
    "(s)  Select Weapon by Number",
    "(v)  View Weapon Number List",
    "(q)  Quit",
};

// Runs the editor past the title with the given keys and leaves it waiting.
void runToWeaponScreen(platform::TextConsole& console,
                       std::initializer_list<platform::KeyEvent> keys = {}) {
  // The first key leaves the title. A result of nullopt means the keys ran out while the editor
  // was still running, where a quit would give an exit code. ASSERT_EQ needs a void function and
  // ends only this helper, so the calling test goes on after a failure.
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey});
  keyboard.type(keys);
  ASSERT_EQ(runEditorScript(console, keyboard), std::nullopt);
}

TEST(WeaponScreen, WeaponOneInEveryCell) {
  TemporaryGameDirectory game;
  game.writeNationFiles(fixtureFile());
  platform::TextConsole console;
  runToWeaponScreen(console);
  EXPECT_EQ(screenDifference(console, WeaponOneRows), "");
  EXPECT_EQ(console.cursor(), (platform::CursorPosition{15, 0}));
  // Labels, number and values in light cyan; the blanking of each value row too, up to
  // column 78; everything else as cleared.
  const std::vector<int> labelLengths = {13, 0,  14, 17, 10, 16, 14, 14, 14, 11, 16,
                                         16, 15, 15, 15, 0,  16, 16, 28, 28, 9};
  for (int row = 0; row < platform::ScreenRows; ++row) {
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      int label = row < static_cast<int>(labelLengths.size()) ? labelLengths[row] : 0;
      // On row 4, for example, columns 0 to 9 hold the label, 10 to 19 stay as cleared, 20 to 78
      // are blanked and rewritten, and 79 is untouched. The weapon number on row 2 has a narrower
      // field, columns 20 to 25.
      bool written = column < label || (row >= 3 && row <= 14 && column >= 20 && column <= 78) ||
                     (row == 2 && column >= 20 && column <= 25);
      EXPECT_EQ(console.cell(row, column).attribute, written ? 0x0B : 0x07) << row << "," << column;
    }
  }
}

TEST(WeaponScreen, TheFileIsOnlyRead) {
  TemporaryGameDirectory game;
  game.writeNationFiles(fixtureFile());
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey, characterKey('q')});
  EXPECT_EQ(runEditorScript(console, keyboard), 0);
  EXPECT_EQ(game.readFile("OBPZ"), fixtureFile());
}

TEST(WeaponScreen, EmptyFilesShowTheEmptyNameAndZeros) {
  const std::vector<std::string> emptyRows = {
      "Weapon Editor",
      "",
      "Weapon Number:           1",
      "(a)  Weapon Name:",
      "(b)  Size:               0",
      "(c)  Unknown AP:         0",
      "(d)  AP Value:           0",
      "(e)  HE Value:           0",
      "(f)  Accuracy:           0",
      "(g)  Range:              0",
      "(h)  HVAP Value:         0",
      "(i)  HEAT Value:         0",
      "(j)  Unknown A:          0",
      "(k)  Unknown B:          0",
      "(m)  Unknown C:          0",
  };
  TemporaryGameDirectory game;
  // The files exist but hold no bytes, so every field lies past the end and has to show as an
  // empty name or 0 rather than as an error.
  game.writeNationFiles({});
  platform::TextConsole console;
  runToWeaponScreen(console, {});
  std::vector<std::string> expected = emptyRows;
  // emptyRows stops at row 14, so the rows appended from index 15 line up with their own screen
  // rows.
  expected.insert(expected.end(), WeaponOneRows.begin() + 15, WeaponOneRows.end());
  EXPECT_EQ(screenDifference(console, expected), "");
}

// With no readable OBPZ, the weapons of OBBR, the first present file of the others, are shown,
// and row 24 says so; a directory or a pipe in OBPZ's place keeps every edit out, which comes
// first.
TEST(WeaponScreen, WithoutOBPZTheFirstPresentFileIsShownAndNamed) {
  struct Case {
    const char* what;
    // Puts something in OBPZ's place, or nothing. The paths are relative, so it has to run once
    // the game directory is set up and before the editor starts.
    void (*make)();
    const char* notice;
  };
  const char* notRegular = "Read-only: OBPZ (not a regular file): edits cannot be written";
  const Case cases[] = {
      {"missing", [] {}, "OBPZ is missing: showing OBBR"},
      {"a directory", [] { std::filesystem::create_directory("OBPZ"); }, notRegular},
      {"a pipe", [] { mkfifo("OBPZ", 0600); }, notRegular},
  };
  for (const Case& c : cases) {
    TemporaryGameDirectory game;
    // OBPZ is left out here; each case decides what stands under that name.
    for (const char* name : {"OBBR", "OBMA", "OBJA", "OBUS"}) game.writeFile(name, fixtureFile());
    c.make();
    platform::TextConsole console;
    // y goes on past the start-up warning where OBPZ counts as missing, and does nothing else.
    runToWeaponScreen(console, {characterKey('y')});
    // Row 24 is checked on its own below, since its text differs from case to case.
    for (std::size_t row = 0; row < WeaponOneRows.size() && row < 24; ++row) {
      EXPECT_EQ(testing_support::rowText(console, static_cast<int>(row)), WeaponOneRows[row])
          << c.what;
    }
    EXPECT_EQ(testing_support::rowText(console, 24), c.notice) << c.what;
  }
}

TEST(WeaponScreen, AThreeCharacterNameStandsFromColumn22) {
  TemporaryGameDirectory game;
  auto bytes = fixtureFile();
  // Only four bytes change, so "40" and its zero still follow the new end of the name. The row
  // must stop after "Gun" and show nothing of them.
  std::copy_n("Gun\0", 4, bytes.begin() + 15);
  game.writeNationFiles(bytes);
  platform::TextConsole console;
  runToWeaponScreen(console);
  EXPECT_EQ(rowText(console, 3), "(a)  Weapon Name:     Gun");
  // Column 21 is blank but coloured, because the blanking starts at column 20, while the name
  // itself starts at column 22.
  EXPECT_EQ(console.cell(3, 21).attribute, 0x0B);
  EXPECT_EQ(console.cell(3, 22).glyph, 'G');
}

TEST(WeaponScreen, NameBytesShowAsTheirGlyphs) {
  TemporaryGameDirectory game;
  auto bytes = fixtureFile();
  // Escape, bell, backspace, tab, line feed and carriage return would move the cursor or vanish if
  // treated as controls; each must fill one cell instead.
  const std::uint8_t name[] = {27, 7, 8, 9, 10, 13, 155, 0};
  std::copy(std::begin(name), std::end(name), bytes.begin() + 15);
  game.writeNationFiles(bytes);
  platform::TextConsole console;
  runToWeaponScreen(console);
  for (int index = 0; index < 7; ++index) EXPECT_EQ(console.cell(3, 22 + index).glyph, name[index]);
  // The row below is intact, so the line feed and carriage return in the name did not move the
  // output.
  EXPECT_EQ(rowText(console, 4), WeaponOneRows[4]);
}

TEST(CommandLoop, KeysWithoutACommandChangeNothing) {
  TemporaryGameDirectory game;
  game.writeNationFiles(fixtureFile());
  std::vector<platform::KeyEvent> keys;
  // The lower-case letters here are those that the weapon screen gives no command; capitals of
  // command letters such as N and Q are included because case matters.
  for (int c :
       std::initializer_list<int>{'A', 'N', 'Q', 'Z', '0', '9', ' ', 13,  27,  8,   'o', 'p',
                                  'r', 't', 'u', 'w', 'x', 'y', 'z', '{', '|', '}', '~', 127}) {
    keys.push_back(characterKey(static_cast<std::uint8_t>(c)));
  }
  for (int c = 128; c < 256; ++c) keys.push_back(characterKey(static_cast<std::uint8_t>(c)));
  for (int scan : {59, 72, 80, 133, 140, 120})
    keys.push_back(scanKey(static_cast<std::uint8_t>(scan)));
  // A second run without the extra keys gives the screen to compare with.
  platform::TextConsole before;
  runToWeaponScreen(before);
  platform::TextConsole console;
  ScriptedKeyboard replay;
  replay.type({AnyKey});
  // The keys are in a vector, which cannot become the initializer list that runToWeaponScreen
  // takes, so they are typed one at a time.
  for (platform::KeyEvent key : keys) replay.type({key});
  // Still waiting at the end: none of the keys has quit the editor.
  EXPECT_EQ(runEditorScript(console, replay), std::nullopt);
  EXPECT_EQ(console, before);
  EXPECT_EQ(game.readFile("OBPZ"), fixtureFile());
}

TEST(CommandLoop, AltF10QuitsLikeQ) {
  TemporaryGameDirectory game;
  game.writeNationFiles({});
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey, scanKey(113)});
  EXPECT_EQ(runEditorScript(console, keyboard), 0);
}

// The weapon screen of weapon 5 just after an edit that a file did not take, with or without a
// standing file notice; then the keys.
struct AfterARefusedEdit {
  // The state is given the console, keyboard and files, so those members are declared before it,
  // and the game directory before them all. Reordering the members would hand it objects not yet
  // constructed.
  AfterARefusedEdit(const std::string& notice, const std::string& keys)
      : state(console, keyboard, files) {
    game.writeNationFiles(fixtureFile());
    state.screen.setColour(11, 0);
    // The result is dereferenced unchecked, which relies on OBPZ having been written just above.
    state.file = std::move(*platform::NationFile::openExisting("OBPZ"));
    // The field cursor and the weapon number are set together so that both stand on weapon 5.
    state.fieldCursor.setForWeapon(5);
    state.weaponNumber = 5;
    state.fileNotice = notice;
    state.writeWarning = Warning;
    // This check runs before the keys are taken, proving that the warning was on the screen before
    // a command could remove it.
    keyboard.then([this] { EXPECT_EQ(rowText(console, 24), Warning); });
    keyboard.type(keys);
    try {
      // The loop ends by the ScriptEnded exception once the keys run out; catching it leaves the
      // console and files for the test to look at.
      runCommandLoop(state, Step::DrawWeaponScreen);
    } catch (const ScriptEnded&) {
    }
  }
  static constexpr const char* Warning = "Not written: OBBR (Permission denied)";

  TemporaryGameDirectory game;
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  platform::NationFileAccess files;
  EditorState state;
};

TEST(CommandLoop, TheNextCommandTakesTheWriteWarningAway) {
  // n and l rewrite only the values; s, and Esc at any prompt, redraw the screen.
  for (const char* keys : {"n", "l", "s7\r", "s\x1b", "g\x1b", "a\x1b", "g\r\x1b"}) {
    for (const std::string notice : {"", "Read-only game: edits cannot be written to OBPZ"}) {
      AfterARefusedEdit editor(notice, keys);
      EXPECT_EQ(rowText(editor.console, 24), notice) << keys;
      // Only the notice's own cells are coloured: 47 for the longer text, none for the empty one.
      // A leftover of the 37-character warning would show in the colours even where its text is
      // gone.
      std::vector<std::uint8_t> colours(80, 0x07);
      std::fill_n(colours.begin(), notice.size(), 0xF1);
      EXPECT_EQ(rowAttributes(editor.console, 24), colours) << keys;
      EXPECT_EQ(editor.console.cursor(), (platform::CursorPosition{15, 0})) << keys;
      // None of these key sequences completes an edit, so the file must be unchanged.
      EXPECT_EQ(editor.game.readFile("OBPZ"), fixtureFile()) << keys;
    }
  }
}

TEST(CommandLoop, AKeyWithoutACommandLeavesTheWriteWarning) {
  // Escape is pressed here with no prompt open, so unlike in the test above it is not a command
  // and redraws nothing.
  AfterARefusedEdit editor("", "xN\x1b");
  EXPECT_EQ(rowText(editor.console, 24), AfterARefusedEdit::Warning);
}

}  // namespace
}  // namespace app
