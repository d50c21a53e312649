// The writing of an edit into the five nation files: the file operations and their order, files
// that are absent, files that cannot take the edit (then no file does), and writes that fail
// (then every file written is given its old bytes back).

#include "app/edit_propagation.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "app/command_loop.h"
#include "data/locked_game.h"
#include "support/file_spy.h"
#include "support/nation_game.h"
#include "support/test_support.h"

namespace app {
namespace {

using data::FileRefusal;
using platform::characterKey;
using platform::NationFileAccess;
using testing_support::AnyKey;
using testing_support::rowAttributes;
using testing_support::rowText;
using testing_support::runEditorScript;
using testing_support::ScriptedKeyboard;
using testing_support::ScriptEnded;
using testing_support::TemporaryGameDirectory;

using testing_support::Bytes;
using testing_support::FileAccessSpy;
using testing_support::FileFault;
using testing_support::InjectedFault;
using testing_support::NationGame;
using testing_support::NationGameHere;
using testing_support::openFilesIn;
namespace fs = std::filesystem;

constexpr std::int32_t RangeOfWeaponOne = 6001;
constexpr std::int32_t NameOfWeaponOne = 15;

// The editor as start-up leaves it, on weapon 1 with OBPZ open, in the editor's colour.
struct EditorOnWeaponOne {
  explicit EditorOnWeaponOne(platform::NationFileAccess& files) : state(console, keyboard, files) {
    state.screen.setColour(11, 0);
    state.file = std::move(*platform::NationFile::openExisting("OBPZ"));
    state.fieldCursor.setForFirstWeapon();
  }
  // Carries on from a step until the editor waits for a key the script does not have.
  void runFrom(Step step) {
    try {
      runCommandLoop(state, step);
    } catch (const ScriptEnded&) {
    }
  }

  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  EditorState state;
};

// Runs the whole editor past the title (and past the warning of absent files) through the keys.
void runKeys(platform::TextConsole& console, const std::string& keys) {
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey, characterKey('y')});
  keyboard.type(keys);
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
}

// The names in the working directory and what each is, links not followed.
std::map<std::string, fs::file_type> listing() {
  std::map<std::string, fs::file_type> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    entries[entry.path().filename().string()] = entry.symlink_status().type();
  }
  return entries;
}

TEST(EditPropagation, LocksEveryFileInOrderWritesEachOnceAndKeepsTheShownFile) {
  struct Case {
    data::FieldEdit edit;
    const char* write;
    Bytes bytes;
  };
  const Case cases[] = {
      {data::FieldEdit::ofNumber(RangeOfWeaponOne, 0), "write 6001: 0", {0}},
      {data::FieldEdit::ofName(NameOfWeaponOne, "Gun"),
       "write 15: 71 117 110 0",
       {'G', 'u', 'n', 0}},
  };
  for (const Case& c : cases) {
    NationGameHere game;
    FileAccessSpy files;
    EditorOnWeaponOne editor(files);
    platform::FileIdentity shown = editor.state.file->identity();
    EXPECT_EQ(propagateEdit(editor.state, c.edit), Step::DrawWeaponScreen);
    // The shown file is open throughout, beside each file the edit opens.
    std::vector<std::string> expected;
    for (int open = 0; open < 5; ++open) {
      expected.push_back("open " + std::string(platform::NationFileNames[open]) + " with " +
                         std::to_string(open + 1) + " open");
    }
    for (int file = 0; file < 5; ++file) expected.push_back(c.write);
    for (int file = 0; file < 5; ++file) expected.push_back("close");
    EXPECT_EQ(files.trace, expected);
    EXPECT_EQ(openFilesIn(game.directory.path()), 1);
    game.expect(c.edit.offset, c.bytes);
    EXPECT_EQ(game.differences(), "");
    ASSERT_TRUE(editor.state.file);
    EXPECT_EQ(editor.state.file->identity(), shown);
    editor.runFrom(Step::DrawWeaponScreen);
    auto primary = platform::NationFile::openExisting("OBPZ");
    EXPECT_EQ(editor.state.weaponView, data::loadWeaponView(&*primary, editor.state.fieldCursor));
  }
}

// A shown file that is no longer the one its name leads to (replaced by a checkout or a copy) is
// closed after the edit and the file of the name shown. Where the system keeps an open file from
// being replaced, the shown file stays.
TEST(EditPropagation, AShownFileReplacedMeanwhileIsOpenedAfresh) {
  struct Case {
    const char* what;
    // False when the system refused it.
    bool (*replace)();
  };
  const Case cases[] = {
      {"OBPZ renamed over by a copy",
       [] {
         std::error_code error;
         fs::copy_file("OBPZ", "OBPZ.new", error);
         if (!error) fs::rename("OBPZ.new", "OBPZ", error);
         return !error;
       }},
      {"OBPZ removed and made again",
       [] {
         std::error_code error;
         fs::copy_file("OBPZ", "OBPZ.new", error);
         if (!error && fs::remove("OBPZ", error)) fs::rename("OBPZ.new", "OBPZ", error);
         return !error;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NationGameHere game;
    FileAccessSpy files;
    EditorOnWeaponOne editor(files);
    platform::FileIdentity old = editor.state.file->identity();
    bool replaced = c.replace();
#if !defined(_WIN32)
    ASSERT_TRUE(replaced);
#endif
    propagateEdit(editor.state, data::FieldEdit::ofNumber(RangeOfWeaponOne, 77));
    ASSERT_TRUE(editor.state.file);
    EXPECT_EQ(openFilesIn(game.directory.path()), 1);
    auto primary = platform::NationFile::openExisting("OBPZ");
    ASSERT_TRUE(primary);
    EXPECT_EQ(editor.state.file->identity() != old, replaced);
    EXPECT_EQ(editor.state.file->identity(), primary->identity());
    editor.runFrom(Step::DrawWeaponScreen);
    EXPECT_EQ(rowText(editor.console, 9), "(g)  Range:             77");
  }
}

// Another program killed midway through a change (a name and a range, into two of the five
// files) while the editor runs: the editor's next edit first rolls that change back, then writes
// itself, so that the five files agree and the edit stands.
TEST(EditPropagation, AChangeAnotherProgramLeftCutShortIsFinishedBeforeTheEdit) {
  NationGameHere game;
  NationGame before = game;
  NationFileAccess files;
  EditorOnWeaponOne editor(files);
  data::ChangeJournal other;
  data::JournalEntry cutShort{0, 0, "weapon-table-import", {}, {}, {}, ""};
  cutShort.change = data::changeOfEdit(data::FieldEdit::ofNumber(RangeOfWeaponOne, 90));
  data::addEdit(cutShort.change, data::FieldEdit::ofName(NameOfWeaponOne, "Gun"));
  for (int nation = 0; nation < data::NationCount; ++nation) {
    const Bytes& old = before.bytes(platform::NationFileNames[nation]);
    cutShort.old[nation] = {old[RangeOfWeaponOne], old[15], old[16], old[17], old[18]};
  }
  ASSERT_TRUE(other.begin(cutShort));
  game.change(RangeOfWeaponOne, {90}, {"OBPZ", "OBBR"});
  game.change(NameOfWeaponOne, {'G', 'u', 'n', 0}, {"OBPZ", "OBBR"});

  propagateEdit(editor.state, data::FieldEdit::ofNumber(RangeOfWeaponOne, 77));
  NationGame expected = before;
  expected.expect(RangeOfWeaponOne, {77});
  EXPECT_EQ(expected.differences(), "");
  EXPECT_NE(editor.state.writeWarning.find("Rolled back"), std::string::npos)
      << editor.state.writeWarning;
  EXPECT_TRUE(other.unfinished().empty());
}

TEST(EditPropagation, FilesThatAreNotThereArePassedOverInSilence) {
  struct Case {
    const char* what;
    std::vector<std::string> absent;
    void (*make)();
  };
  const Case cases[] = {
      {"OBBR missing", {"OBBR"}, [] {}},
      {"OBBR a dangling link", {"OBBR"}, [] { fs::create_symlink("gone", "OBBR"); }},
      {"all but OBPZ missing", {"OBBR", "OBMA", "OBJA", "OBUS"}, [] {}},
  };
  for (const Case& c : cases) {
    NationGameHere game;
    for (const std::string& name : c.absent) game.remove(name);
    c.make();
    std::map<std::string, fs::file_type> before = listing();
    platform::TextConsole console;
    runKeys(console, "g90\r");
    game.expect(RangeOfWeaponOne, {90});
    EXPECT_EQ(game.differences(), "") << c.what;
    EXPECT_EQ(rowText(console, 9), "(g)  Range:             90") << c.what;
    EXPECT_EQ(rowText(console, 24), "") << c.what;
    EXPECT_EQ(listing(), before) << c.what << ": nothing made, replaced or taken away";
  }
}

// One file that cannot take the edit keeps it out of all of them; row 24 names each such file
// with its reason, after the edit and for as long as the cause lasts.
TEST(EditPropagation, AFileThatCannotTakeTheEditKeepsItOutOfEveryFile) {
  struct Case {
    const char* what;
    std::vector<InjectedFault> faults;
    void (*make)();
    const char* warning;
  };
  const Case cases[] = {
      {"a refused open",
       {{"OBMA", FileFault::Open, EACCES}},
       [] {},
       "Not written: OBMA (Permission denied)"},
      {"several refused opens",
       {{"OBBR", FileFault::Open, EROFS},
        {"OBMA", FileFault::Open, EIO},
        {"OBJA", FileFault::Open, EROFS}},
       [] {},
       "Not written: OBBR, OBJA (Read-only file system), OBMA (Input/output error)"},
      {"a directory",
       {},
       [] { fs::remove("OBBR"), fs::create_directory("OBBR"); },
       "Not written: OBBR (not a regular file)"},
      {"a pipe",
       {},
       [] { fs::remove("OBBR"), mkfifo("OBBR", 0600); },
       "Not written: OBBR (not a regular file)"},
      {"a link out of the directory",
       {},
       [] { fs::rename("OBUS", "../OBUS"), fs::create_symlink("../OBUS", "OBUS"); },
       "Not written: OBUS (a link out of the game directory)"},
      {"a short file", {}, [] { fs::resize_file("OBJA", 6001); }, "Not written: OBJA (too short)"},
  };
  const data::FieldEdit edit = data::FieldEdit::ofNumber(RangeOfWeaponOne, 90);
  for (const Case& c : cases) {
    NationGameHere game;
    c.make();
    NationGame before = NationGame::of(".");
    FileAccessSpy files(c.faults);
    EditorOnWeaponOne editor(files);
    editor.keyboard.then([&] {
      EXPECT_EQ(rowText(editor.console, 24), c.warning) << c.what;
      EXPECT_EQ(editor.console.cell(3, 22).attribute, 0x0B) << "the name in the editor's colour";
    });
    editor.keyboard.type("s1\r");
    editor.runFrom(propagateEdit(editor.state, edit));
    EXPECT_EQ(files.writes, 0) << c.what;
    EXPECT_EQ(before.differences(), "") << c.what << ": no file took the edit";
    // A file's length is no lasting refusal to be told before each edit: the others are.
    EXPECT_EQ(editor.state.readOnlyNotice.empty(), std::string(c.what) == "a short file") << c.what;
  }
}

// Root too, whom the system lets write anything, leaves a write-protected file alone, and so
// every other file: the notice says which file keeps edits out while it lasts.
TEST(EditPropagation, AReadOnlyFileIsNamedAtStartAndNoFileTakesTheEdit) {
  NationGameHere game;
  fs::permissions("OBMA", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions("OBUS", fs::perms::owner_read);
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey});
  keyboard.then([&] {
    EXPECT_EQ(rowText(console, 24),
              "Read-only: OBMA, OBUS (Permission denied): edits cannot be written");
  });
  keyboard.type("g90\r");
  runEditorScript(console, keyboard);
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(rowText(console, 24), "Not written: OBMA, OBUS (Permission denied)");
}

// A write that fails after other files took the edit: they are given their old bytes back, and
// the failing file is named.
TEST(EditPropagation, AFailedWriteIsUndoneInTheFilesWrittenBefore) {
  struct Case {
    std::vector<InjectedFault> faults;
    const char* warning;
  };
  const Case cases[] = {
      {{{"OBBR", FileFault::Write, ENOSPC}}, "Not written: OBBR (No space left on device)"},
      {{{"OBJA", FileFault::HalfWritten, ENOSPC}}, "Not written: OBJA (No space left on device)"},
      {{{"OBUS", FileFault::Write, EIO}}, "Not written: OBUS (Input/output error)"},
  };
  const data::FieldEdit edit = data::FieldEdit::ofName(NameOfWeaponOne, "Sturmkanone 40");
  for (const Case& c : cases) {
    NationGameHere game;
    FileAccessSpy files(c.faults);
    EditorOnWeaponOne editor(files);
    editor.keyboard.then([&] { EXPECT_EQ(rowText(editor.console, 24), c.warning); });
    editor.keyboard.type("s1\r");
    editor.runFrom(propagateEdit(editor.state, edit));
    EXPECT_EQ(game.differences(), "") << c.warning;
    EXPECT_EQ(rowText(editor.console, 24), "") << "the next full redraw removes it";
  }
}

// While it lives, writes may not reach past a file offset, so that the system refuses or cuts
// short a write as a full disk or a quota would, for root as well.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

// The writer ignores SIGXFSZ, so that the refusal is an error it names, not the end of the run.
TEST(EditPropagation, WritesTheSystemRefusesOrCutsShortAreNamedAndUndone) {
  struct Case {
    rlim_t limit;
    const char* keys;
  };
  const Case cases[] = {{4000, "g90\r"}, {20, "aAbcdefghij\r"}};
  for (const Case& c : cases) {
    NationGameHere game;
    platform::TextConsole console;
    {
      // The test's messages wait until the limit is lifted, as they might go to a file.
      FileSizeLimit limit(c.limit);
      ScriptedKeyboard keyboard;
      keyboard.type({AnyKey});
      keyboard.type(c.keys);
      runEditorScript(console, keyboard);
    }
    EXPECT_EQ(game.differences(), "") << c.keys;
    EXPECT_EQ(rowText(console, 24), "Not written: OBPZ (File too large)");
  }
}

// With OBPZ missing, the first present file of the others is shown and named; edits go into the
// files there.
TEST(EditPropagation, WithOBPZMissingTheFirstPresentFileIsShown) {
  NationGameHere game;
  game.remove("OBPZ");
  game.remove("OBBR");
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey, characterKey('y')});
  keyboard.then([&] {
    EXPECT_EQ(rowText(console, 24), "OBPZ is missing: showing OBMA");
    EXPECT_EQ(rowText(console, 3), "(a)  Weapon Name:     Arm 1 MA");
  });
  keyboard.type("g90\r");
  runEditorScript(console, keyboard);
  game.expect(RangeOfWeaponOne, {90});
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(rowText(console, 9), "(g)  Range:             90");
}

TEST(WriteWarning, NamesEachFileOnceAndEachReasonOnce) {
  struct Case {
    std::vector<FileRefusal> refusals;
    const char* text;
  };
  const std::string denied = platform::systemMessage(EACCES);
  const std::string full = platform::systemMessage(ENOSPC);
  const Case cases[] = {
      {{}, ""},
      {{{1, denied}}, "Not written: OBBR (Permission denied)"},
      {{{1, "missing"}, {4, "not a regular file"}},
       "Not written: OBBR (missing), OBUS (not a regular file)"},
      {{{0, "too short"}, {1, "too short"}, {2, "too short"}, {4, "too short"}},
       "Not written: OBPZ, OBBR, OBMA, OBUS (too short)"},
      {{{0, denied}, {1, platform::systemMessage(EIO)}, {2, denied}},
       "Not written: OBPZ, OBMA (Permission denied), OBBR (Input/output error)"},
      {{{0, full}, {1, full}, {2, full}, {3, full}, {4, full}},
       "Not written: OBPZ, OBBR, OBMA, OBJA, OBUS (No space left on device)"},
      // Five reasons do not fit on the row; the names matter most.
      {{{0, denied},
        {1, full},
        {2, platform::systemMessage(EIO)},
        {3, platform::systemMessage(EROFS)},
        {4, platform::systemMessage(EDQUOT)}},
       "Not written: OBPZ, OBBR, OBMA, OBJA, OBUS (several errors)"},
  };
  for (const Case& c : cases) {
    std::string text = writeWarningText(c.refusals);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 79u);
  }
}

}  // namespace
}  // namespace app
