/*
 * Runs the start-up and its single steps in temporary game directories with scripted keys, and
 * reads the outcome from the screen, the state and the files. runEditorScript covers a whole run:
 * it gives the exit status, or nullopt when the keys run out while the editor still waits. Tests
 * that need one step alone, or a file access that refuses OBPZ, build an EditorAfterTitle instead
 * and call checkFilesForWriting, openPrimaryFile or propagateEdit themselves, then let the command
 * loop draw the result.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "app/command_loop.h"
#include "app/edit_propagation.h"
#include "data/change_journal.h"
#include "support/file_spy.h"
#include "support/test_support.h"

namespace app {
namespace {

using testing_support::FileAccessSpy;
using testing_support::FileFault;

using platform::characterKey;
using platform::scanKey;
using testing_support::AnyKey;
using testing_support::rowAttributes;
using testing_support::rowText;
using testing_support::runEditorScript;
using testing_support::ScriptedKeyboard;
using testing_support::ScriptEnded;
using testing_support::TemporaryGameDirectory;

// The index is the screen row and the leading spaces are the column: the heading is element 2 and
// starts at column 22, as in the title table of the editor. The rows below 20 are not listed and
// must be blank.
const std::vector<std::string> TitleRows = {
    "",
    "",
    "                      KESTRAVOLD WEAPON EDITOR",
    "                              Version 1.0",
    "                            weapon-editor project",
    "                       Help: weapon-editor --help",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "                       Make sure CAPS LOCK is off",
    "",
    "",
    "",
    "",
    "                      (press any key to continue)",
};

// With no key in the script the run stops at the title's wait, so the console holds just what
// showTitleScreen left there.
TEST(TitleScreen, TextsAttributesAndCursor) {
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
  EXPECT_EQ(testing_support::screenDifference(console, TitleRows), "");
  for (int row = 0; row < platform::ScreenRows; ++row) {
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      const std::string& line = row < static_cast<int>(TitleRows.size()) ? TitleRows[row] : "";
      std::size_t start = line.find_first_not_of(' ');
      bool text = start != std::string::npos && column >= static_cast<int>(start) &&
                  column < static_cast<int>(line.size());
      // A title line is light cyan on black (0x0B) from its first letter to its last, the spaces
      // between words included. The cells around it keep the 0x07 of the cleared screen, since
      // clearing does not use the colour set before it.
      EXPECT_EQ(console.cell(row, column).attribute, text ? 0x0B : 0x07) << row << "," << column;
    }
  }
  // The last line is on row 20, and the newline written after it moves the cursor to the start of
  // row 21.
  EXPECT_EQ(console.cursor(), (platform::CursorPosition{21, 0}));
}

TEST(TitleScreen, AnyKeyEndsTheWaitAndIsNotPassedOn) {
  // Alt+F10 reads as q on the weapon screen: at the title it must only end the wait.
  const platform::KeyEvent keys[] = {characterKey('Q'), scanKey(72), scanKey(113), characterKey(27),
                                     characterKey(3)};
  for (platform::KeyEvent key : keys) {
    TemporaryGameDirectory game;
    game.writeNationFiles({});
    platform::TextConsole console;
    ScriptedKeyboard keyboard;
    keyboard.type({key});
    // The nullopt is what proves that the key was consumed: had Alt+F10 been passed on as q, the
    // run would have ended with status 0.
    EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt) << int(key.scanCode);
    EXPECT_EQ(testing_support::rowText(console, 0), "Weapon Editor");
  }
}

TEST(TitleScreen, AZeroKeyTextDoesNotEndTheWait) {
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({platform::KeyEvent{0, 0}});
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
  // The title still stands, so the event was read without ending the wait.
  EXPECT_EQ(testing_support::rowText(console, 2), TitleRows[2]);
}

TEST(TitleScreen, AKeyTypedBeforeTheTitleEndsTheWaitAtOnce) {
  TemporaryGameDirectory game;
  game.writeNationFiles({});
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  // The x is there before the title is drawn and is used up by its wait; the q then reaches the
  // weapon screen and ends the run with 0.
  keyboard.typeAhead("x");
  keyboard.type("q");
  EXPECT_EQ(runEditorScript(console, keyboard), 0);
}

// Counts the open descriptors of this process through Linux's /proc. Reading the directory takes a
// descriptor of its own, but it does so in each call, so two counts can still be compared.
int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(Quit, ClearsTheScreenHomesTheCursorAndEndsWithStatusZero) {
  TemporaryGameDirectory game;
  game.writeNationFiles(std::vector<std::uint8_t>(7000, 1));
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey, characterKey('q')});
  int descriptorsBefore = openDescriptors();
  EXPECT_EQ(runEditorScript(console, keyboard), 0);
  EXPECT_EQ(openDescriptors(), descriptorsBefore) << "a file was left open";
  // Equal to a console never written to, which covers the characters, the colours and the cursor
  // at once.
  EXPECT_EQ(console, platform::TextConsole{});
  EXPECT_EQ(game.readFile("OBPZ"), std::vector<std::uint8_t>(7000, 1));
}

constexpr std::string_view ReadOnlyNotice =
    "Read-only: OBPZ (Permission denied): edits cannot be written";
// Spelled out again because the editor's own constant sits in an unnamed namespace of another
// source file. A change of the wording has to be made in both places.
constexpr std::string_view NoFilesNotice =
    "No nation files here (OBPZ, OBBR, OBMA, OBJA, OBUS): nothing to show or edit";

// The editor past the title, in its colour, before OBPZ is opened.
struct EditorAfterTitle {
  explicit EditorAfterTitle(platform::NationFileAccess& files) : state(console, keyboard, files) {
    // The light cyan on black that runEditor sets before the title. Showing a notice switches the
    // colour and must put this one back.
    state.screen.setColour(11, 0);
  }
  // Carries on from a step until the editor waits for a key the script does not have.
  void runFrom(Step step) {
    // The scripted keyboard leaves the command loop by throwing ScriptEnded, so the console and
    // state stay as they were at that wait and can be examined.
    try {
      runCommandLoop(state, step);
    } catch (const ScriptEnded&) {
    }
  }
  // Row 24 holds the text in blue on bright white, and the rest of the row as cleared.
  void expectNotice(std::string_view text) const {
    EXPECT_EQ(rowText(console, 24), text);
    std::vector<std::uint8_t> colours(80, 0x07);
    // 0xF1 is background 15 (bright white) in the high four bits and foreground 1 (blue) in the
    // low four.
    std::fill_n(colours.begin(), text.size(), 0xF1);
    EXPECT_EQ(rowAttributes(console, 24), colours) << text;
  }

  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  // Must stay below console and keyboard: members are built in the order of declaration, and the
  // constructor of state is given both.
  EditorState state;
};

// Weapon 1 is "Pak 40" with a range of 100.
std::vector<std::uint8_t> pakFile() {
  // Weapon 1's name starts at byte 15, and its range is the single byte 6001. The rest is zero, so
  // weapon 2 has an empty name.
  std::vector<std::uint8_t> bytes(7000, 0);
  std::copy_n("Pak 40", 6, bytes.begin() + 15);
  bytes[6001] = 100;
  return bytes;
}

TEST(PrimaryFile, AWriteProtectedOBPZIsShownReadOnlyWithANotice) {
  TemporaryGameDirectory game;
  game.writeNationFiles(pakFile());
  // Only the open that writers use fails; openForReading still works, which is how the weapon can
  // be shown at all.
  FileAccessSpy files({{"OBPZ", FileFault::Open, EACCES}});
  EditorAfterTitle editor(files);
  checkFilesForWriting(editor.state);
  openPrimaryFile(editor.state);
  ASSERT_TRUE(editor.state.file);
  // The slot holds a file opened for reading, so a write through it must fail even apart from the
  // notice.
  EXPECT_FALSE(editor.state.file->writeAt(0, std::vector<std::uint8_t>{1}));
  editor.runFrom(Step::ResetToFirstWeapon);
  EXPECT_EQ(rowText(editor.console, 3), "(a)  Weapon Name:     Pak 40");
  EXPECT_EQ(rowText(editor.console, 9), "(g)  Range:            100");
  editor.expectNotice(ReadOnlyNotice);
  // The twelve fields take rows 3 to 14. The notice on row 24 is drawn before them, so the cursor
  // ends on row 15 and not beside the notice.
  EXPECT_EQ(editor.console.cursor(), (platform::CursorPosition{15, 0}));
  EXPECT_EQ(game.readFile("OBPZ"), pakFile());
}

TEST(PrimaryFile, AnEditOfAReadOnlyGameReachesNoFileAndNamesOBPZ) {
  TemporaryGameDirectory game;
  game.writeNationFiles(pakFile());
  FileAccessSpy files({{"OBPZ", FileFault::Open, EACCES}});
  EditorAfterTitle editor(files);
  checkFilesForWriting(editor.state);
  openPrimaryFile(editor.state);
  editor.state.fieldCursor.setForFirstWeapon();
  // Runs when the editor first waits for a key after the edit: the warning then stands in for the
  // read-only notice. The warning is shown once, so after the n the notice must be back, which the
  // second callback checks.
  editor.keyboard.then([&] {
    editor.expectNotice("Not written: OBPZ (Permission denied)");
    EXPECT_EQ(rowText(editor.console, 9), "(g)  Range:            100") << "OBPZ still shown";
  });
  editor.keyboard.type("n");
  editor.keyboard.then([&] { editor.expectNotice(ReadOnlyNotice); });
  editor.runFrom(propagateEdit(editor.state, data::FieldEdit::ofNumber(6001, 90)));
  // One refused file is enough to keep the edit out of all five, so that they still agree.
  for (const char* name : platform::NationFileNames) EXPECT_EQ(game.readFile(name), pakFile());
  EXPECT_EQ(rowText(editor.console, 2), "Weapon Number:           2");
}

// Refuses OBPZ for reading as well as for writing, as a file of mode 000 does.
class UnreadableOBPZ : public platform::NationFileAccess {
 public:
  platform::FileResult<platform::NationFile> open(const std::string& name) override {
    if (refused(name)) return platform::FileError::system(EACCES);
    return NationFileAccess::open(name);
  }
  platform::FileResult<platform::NationFile> openForReading(const std::string& name) override {
    if (refused(name)) return platform::FileError::system(EACCES);
    return NationFileAccess::openForReading(name);
  }

 private:
  static bool refused(const std::string& name) { return name == "OBPZ"; }
};

TEST(PrimaryFile, AnUnreadableOBPZIsNamedWithItsReason) {
  TemporaryGameDirectory game;
  game.writeNationFiles(pakFile());
  // EACCES is neither a missing file nor an irregular one, so openPrimaryFile must report it and
  // leave the slot empty, although the other four files could be shown.
  UnreadableOBPZ files;
  EditorAfterTitle editor(files);
  openPrimaryFile(editor.state);
  EXPECT_FALSE(editor.state.file);
  editor.runFrom(Step::ResetToFirstWeapon);
  editor.expectNotice("OBPZ cannot be read (Permission denied)");
}

TEST(PrimaryFile, WithNoNationFileAtAllTheWeaponScreenSaysSo) {
  TemporaryGameDirectory game;
  std::filesystem::create_directory("OBPZ");  // not a nation file either
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  // The first key ends the title and the y goes on past the file check. Then g90 with Enter tries
  // to edit the range and n moves on, and the notice must still be there after both.
  keyboard.type({AnyKey, characterKey('y')});
  keyboard.type("g90\rn");
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
  EXPECT_EQ(rowText(console, 2), "Weapon Number:           2");
  EXPECT_EQ(rowText(console, 24), NoFilesNotice);
  EXPECT_EQ(rowAttributes(console, 24)[0], 0xF1);
  EXPECT_EQ(NoFilesNotice.size(), 76u) << "it must fit in 79 columns";
}

// OBPZ is shown when it is there; otherwise the first present file of the others, named.
TEST(PrimaryFile, ShowsOBPZOrNamesTheFileShownInItsPlace) {
  // The case of OBJA and OBUS creates the files in reverse, to show that the choice follows the
  // order of NationFileNames and not that of creation.
  struct Case {
    const char* what;
    std::vector<std::string> files;
    const char* notice;
  };
  const Case cases[] = {
      {"all five", {platform::NationFileNames.begin(), platform::NationFileNames.end()}, ""},
      {"OBPZ alone", {"OBPZ"}, ""},
      {"all but OBPZ", {"OBBR", "OBMA", "OBJA", "OBUS"}, "OBPZ is missing: showing OBBR"},
      {"OBJA and OBUS", {"OBUS", "OBJA"}, "OBPZ is missing: showing OBJA"},
      {"only OBUS", {"OBUS"}, "OBPZ is missing: showing OBUS"}};
  for (const Case& c : cases) {
    TemporaryGameDirectory game;
    for (const std::string& name : c.files) game.writeFile(name, pakFile());
    platform::NationFileAccess files;
    EditorAfterTitle editor(files);
    // Text left from an earlier call must be gone even when OBPZ opens and there is nothing to
    // say.
    editor.state.fileNotice = "stale";
    openPrimaryFile(editor.state);
    EXPECT_TRUE(editor.state.file.has_value()) << c.what;
    EXPECT_EQ(editor.state.fileNotice, c.notice) << c.what;
  }
}

// The start-up says whether it rolled back a change a crash cut short or completed it: some
// files had taken weapon 1's new range, or all of them.
TEST(StartUp, SaysWhetherItRolledBackOrCompletedAChangeCutShort) {
  struct Case {
    int taken;
    std::uint8_t range;  // what every file holds after the start-up
    const char* notice;
  };
  const Case cases[] = {
      {2, 100, "Rolled back a change cut short: the files agree as before it"},
      {data::NationCount, 90, "Completed a change cut short: every file holds it"},
  };
  for (const Case& c : cases) {
    TemporaryGameDirectory game;
    game.writeNationFiles(pakFile());
    data::JournalEntry entry{0, 0, "weapon-editor", {}, {}, {}, ""};
    entry.change = data::changeOfEdit(data::FieldEdit::ofNumber(6001, 90));
    // The journal keeps the bytes each file held before the change, here the range 100, and a
    // rollback restores them.
    for (std::vector<std::uint8_t>& old : entry.old) old = {100};
    data::ChangeJournal journal;
    // Only begun and never finished, as a crash would leave it. The editor's state has a journal
    // object of its own, so it has to find the entry in what this one stored.
    ASSERT_TRUE(journal.begin(entry));
    std::vector<std::uint8_t> taken = pakFile();
    taken[6001] = 90;
    // With 2 taken, the first two files hold 90 and the others 100, so the change is undone and
    // all return to 100. With all five taken, 90 stays.
    for (int nation = 0; nation < c.taken; ++nation) {
      game.writeFile(platform::NationFileNames[nation], taken);
    }
    platform::NationFileAccess files;
    EditorAfterTitle editor(files);
    checkFilesForWriting(editor.state);
    EXPECT_EQ(editor.state.writeWarning, c.notice) << c.taken;
    for (const char* name : platform::NationFileNames) {
      EXPECT_EQ(game.readFile(name)[6001], c.range) << c.taken << " " << name;
    }
  }
}

}  // namespace
}  // namespace app
