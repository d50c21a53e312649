// The writing of an edit into the five nation files: the file operations and their order, files
// that are absent, and files that exist but do not take the edit.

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
#include "data/edit_writer.h"
#include "support/file_spy.h"
#include "support/nation_game.h"
#include "support/test_support.h"

namespace app {
namespace {

using data::EditWriteOrder;
using data::WriteFailure;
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

TEST(EditPropagation, WritesEachFileInTurnWithOnlyItOpenThenReopensOBPZ) {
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
    EXPECT_EQ(propagateEdit(editor.state, c.edit), Step::DrawWeaponScreen);
    std::vector<std::string> expected = {"close"};
    for (const char* name : EditWriteOrder) {
      expected.insert(expected.end(),
                      {"open " + std::string(name) + " with 0 open", c.write, "close"});
    }
    expected.push_back("open OBPZ with 0 open");
    EXPECT_EQ(files.trace, expected);
    EXPECT_EQ(openFilesIn(game.directory.path()), 1);
    game.expect(c.edit.offset, c.bytes);
    EXPECT_EQ(game.differences(), "");
    ASSERT_TRUE(editor.state.file);
    editor.runFrom(Step::DrawWeaponScreen);
    auto primary = platform::NationFile::openExisting("OBPZ");
    EXPECT_EQ(editor.state.weaponView, data::loadWeaponView(&*primary, editor.state.fieldCursor));
  }
}

TEST(EditPropagation, FilesThatAreNotThereArePassedOverInSilence) {
  struct Case {
    const char* what;
    std::vector<std::string> absent;
    void (*make)();
  };
  const Case cases[] = {
      {"OBBR missing", {"OBBR"}, [] {}},
      {"OBBR a directory", {"OBBR"}, [] { fs::create_directory("OBBR"); }},
      {"OBBR a pipe", {"OBBR"}, [] { mkfifo("OBBR", 0600); }},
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

TEST(EditPropagation, WithoutOBPZTheOthersTakeEveryEditAndTheScreenShowsNothing) {
  NationGameHere game;
  game.remove("OBPZ");
  platform::TextConsole console;
  runKeys(console, "aTiger\rg90\rc-1\r");
  game.expect(NameOfWeaponOne, {'T', 'i', 'g', 'e', 'r', 0});
  game.expect(RangeOfWeaponOne, {90});
  game.expect(4752, {255});
  EXPECT_EQ(game.differences(), "");
  EXPECT_FALSE(fs::exists("OBPZ"));
  EXPECT_EQ(rowText(console, 3), "(a)  Weapon Name:");
  for (int row = 4; row <= 14; ++row) EXPECT_EQ(rowText(console, row).substr(23), "  0") << row;
  EXPECT_EQ(rowText(console, 24), "");
}

TEST(EditPropagation, ExistingFilesThatDoNotTakeTheEditAreNamedOnRow24) {
  struct Case {
    std::vector<InjectedFault> faults;
    std::vector<std::string> written;  // the files that take the whole edit
    const char* warning;
  };
  const Case cases[] = {
      {{{"OBMA", FileFault::Open, EACCES}},
       {"OBPZ", "OBBR", "OBUS", "OBJA"},
       "Not written: OBMA (Permission denied)"},
      {{{"OBBR", FileFault::Write, ENOSPC}, {"OBUS", FileFault::Write, EIO}},
       {"OBPZ", "OBMA", "OBJA"},
       "Not written: OBBR (No space left on device), OBUS (Input/output error)"},
      {{{"OBJA", FileFault::HalfWritten, ENOSPC}},
       {"OBPZ", "OBBR", "OBMA", "OBUS"},
       "Not written: OBJA (No space left on device)"},
      {{{"OBBR", FileFault::Close, EIO}},
       {"OBPZ", "OBBR", "OBMA", "OBUS", "OBJA"},
       "Not written: OBBR (Input/output error)"},
      {{{"OBBR", FileFault::Open, EROFS},
        {"OBMA", FileFault::Open, EIO},
        {"OBJA", FileFault::Open, EROFS}},
       {"OBPZ", "OBUS"},
       "Not written: OBBR, OBJA (Read-only file system), OBMA (Input/output error)"},
  };
  const data::FieldEdit edit = data::FieldEdit::ofName(NameOfWeaponOne, "Sturmkanone 40");
  const Bytes bytes(edit.name.begin(), edit.name.end() + 1);
  for (const Case& c : cases) {
    NationGameHere game;
    FileAccessSpy files(c.faults);
    EditorOnWeaponOne editor(files);
    // Blue on bright white, and the row as cleared behind the text.
    Bytes colours(80, 0x07);
    std::fill_n(colours.begin(), std::string_view(c.warning).size(), 0xF1);
    editor.keyboard.then([&] {
      EXPECT_EQ(rowText(editor.console, 24), c.warning);
      EXPECT_EQ(rowAttributes(editor.console, 24), colours) << c.warning;
      EXPECT_EQ(editor.console.cell(3, 22).attribute, 0x0B) << "the name in the editor's colour";
    });
    editor.keyboard.type("s1\r");
    editor.runFrom(propagateEdit(editor.state, edit));
    game.expect(NameOfWeaponOne, bytes, c.written);
    if (c.faults[0].fault == FileFault::HalfWritten) {
      game.expect(NameOfWeaponOne, {bytes.begin(), bytes.begin() + 7}, {c.faults[0].file});
    }
    EXPECT_EQ(game.differences(), "") << c.warning;
    EXPECT_EQ(rowText(editor.console, 24), "") << "the next full redraw removes it";
    EXPECT_EQ(rowText(editor.console, 3), "(a)  Weapon Name:     Sturmkanone 40");
  }
}

// Root too, whom the system lets write anything, leaves a write-protected file alone.
TEST(EditPropagation, AReadOnlyFileIsNamedAndTheOthersTakeTheEdit) {
  NationGameHere game;
  fs::permissions("OBMA", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  platform::TextConsole console;
  runKeys(console, "g90\r");
  game.expect(RangeOfWeaponOne, {90}, {"OBPZ", "OBBR", "OBUS", "OBJA"});
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(rowText(console, 24), "Not written: OBMA (Permission denied)");
}

// While it lives, writes may not reach past a file offset, so that the system refuses or cuts
// short a write as a full disk or a quota would, for root as well; the signal that comes with
// each refusal is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
    previous_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = SIG_DFL;
};

TEST(EditPropagation, WritesTheSystemRefusesOrCutsShortAreNamed) {
  struct Case {
    rlim_t limit;
    const char* keys;
    std::int32_t offset;
    Bytes taken;  // what each file took of the edit
  };
  const Case cases[] = {
      {4000, "g90\r", RangeOfWeaponOne, {}},
      {20, "aAbcdefghij\r", NameOfWeaponOne, {'A', 'b', 'c', 'd', 'e'}},
  };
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
    game.expect(c.offset, c.taken);
    EXPECT_EQ(game.differences(), "") << c.keys;
    EXPECT_EQ(rowText(console, 24), "Not written: OBPZ, OBBR, OBMA, OBUS, OBJA (File too large)");
  }
}

TEST(WriteWarning, NamesEachFileOnceAndEachReasonOnce) {
  struct Case {
    std::vector<WriteFailure> failures;
    const char* text;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"OBBR", EACCES}}, "Not written: OBBR (Permission denied)"},
      {{{"OBBR", ENOENT}, {"OBUS", EISDIR}},
       "Not written: OBBR (No such file or directory), OBUS (Is a directory)"},
      {{{"OBPZ", data::FileTooShort},
        {"OBBR", data::FileTooShort},
        {"OBMA", data::FileTooShort},
        {"OBUS", data::FileTooShort}},
       "Not written: OBPZ, OBBR, OBMA, OBUS (too short)"},
      {{{"OBBR", EACCES}, {"OBMA", ENOSPC}},
       "Not written: OBBR (Permission denied), OBMA (No space left on device)"},
      {{{"OBPZ", EACCES}, {"OBBR", EIO}, {"OBMA", EACCES}},
       "Not written: OBPZ, OBMA (Permission denied), OBBR (Input/output error)"},
      {{{"OBPZ", ENOSPC}, {"OBBR", ENOSPC}, {"OBMA", ENOSPC}, {"OBUS", ENOSPC}, {"OBJA", ENOSPC}},
       "Not written: OBPZ, OBBR, OBMA, OBUS, OBJA (No space left on device)"},
      // Five reasons do not fit on the row; the names matter most.
      {{{"OBPZ", EACCES}, {"OBBR", ENOSPC}, {"OBMA", EIO}, {"OBUS", EROFS}, {"OBJA", EDQUOT}},
       "Not written: OBPZ, OBBR, OBMA, OBUS, OBJA (several errors)"},
  };
  for (const Case& c : cases) {
    std::string text = writeWarningText(c.failures);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 79u);
  }
}

}  // namespace
}  // namespace app
