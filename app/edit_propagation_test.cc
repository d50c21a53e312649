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
#include <sstream>

#include "app/command_loop.h"
#include "data/edit_writer.h"
#include "test_support.h"

namespace app {
namespace {

using data::EditWriteOrder;
using data::WriteFailure;
using data::writeWarningText;
using platform::characterKey;
using platform::NationFileAccess;
using testing_support::AnyKey;
using testing_support::rowAttributes;
using testing_support::rowText;
using testing_support::runEditorScript;
using testing_support::ScriptedKeyboard;
using testing_support::ScriptEnded;
using testing_support::TemporaryGameDirectory;

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr const char* NationNames[] = {"OBPZ", "OBBR", "OBMA", "OBJA", "OBUS"};
constexpr std::int32_t RangeOfWeaponOne = 6001;
constexpr std::int32_t NameOfWeaponOne = 15;

// The five nation files in a fresh game directory, each with bytes of its own, and the bytes
// each file there should hold.
class NationGame {
 public:
  NationGame() {
    for (int file = 0; file < 5; ++file) {
      Bytes bytes(7100);
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i * 13 + file * 59) % 254 + 1;
      expected_[NationNames[file]] = bytes;
      game.writeFile(NationNames[file], bytes);
    }
  }

  // Takes a file out of the expected ones; the test puts something else there, or nothing.
  void remove(const std::string& name) {
    fs::remove(game.path() / name);
    expected_.erase(name);
  }
  // Bytes that every expected file, or only the named ones, should now hold at an offset.
  void expectWritten(std::int32_t offset, const Bytes& bytes, std::vector<std::string> only = {}) {
    for (auto& [name, content] : expected_) {
      if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
      std::copy(bytes.begin(), bytes.end(), &content[offset]);
    }
  }
  // Every byte of every expected file against the disk; empty when all agree.
  std::string differences() const {
    std::ostringstream out;
    for (const auto& [name, want] : expected_) {
      Bytes have = game.readFile(name);
      if (have.size() != want.size()) out << name << " has " << have.size() << " bytes; ";
      for (std::size_t i = 0; i < std::min(have.size(), want.size()); ++i) {
        if (have[i] != want[i]) out << name << "[" << i << "] is " << int(have[i]) << "; ";
      }
    }
    return out.str();
  }

  TemporaryGameDirectory game;

 private:
  std::map<std::string, Bytes> expected_;
};

// The editor as start-up leaves it, on weapon 1 with OBPZ open, in the editor's colour.
struct EditorOnWeaponOne {
  EditorOnWeaponOne() : state(console, keyboard) {
    state.screen.setColour(11, 0);
    state.file = platform::NationFile::openExisting("OBPZ");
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

// How many files of a directory the process has open.
int openFilesIn(const fs::path& directory) {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    fs::path target = fs::read_symlink(entry.path(), error);
    if (!error && target.parent_path() == fs::canonical(directory)) ++count;
  }
  return count;
}

// The real file operations, each noted down; an open notes how many files were open already.
class RecordingAccess : public NationFileAccess {
 public:
  explicit RecordingAccess(fs::path directory) : directory_(std::move(directory)) {}
  std::optional<platform::NationFile> open(const std::string& name) override {
    trace.push_back("open " + name + " with " + std::to_string(openFilesIn(directory_)) + " open");
    return NationFileAccess::open(name);
  }
  bool write(const platform::NationFile& file, std::int32_t offset,
             std::span<const std::uint8_t> bytes) override {
    std::string text = "write " + std::to_string(offset) + ":";
    for (std::uint8_t byte : bytes) text += " " + std::to_string(byte);
    trace.push_back(text);
    return NationFileAccess::write(file, offset, bytes);
  }
  bool close(platform::NationFile& file) override {
    trace.push_back("close");
    return NationFileAccess::close(file);
  }

  std::vector<std::string> trace;

 private:
  fs::path directory_;
};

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
    NationGame game;
    EditorOnWeaponOne editor;
    RecordingAccess files(game.game.path());
    EXPECT_EQ(propagateEdit(editor.state, c.edit, files), Step::DrawWeaponScreen);
    std::vector<std::string> expected = {"close"};
    for (const char* name : {"OBPZ", "OBBR", "OBMA", "OBUS", "OBJA"}) {
      expected.insert(expected.end(),
                      {"open " + std::string(name) + " with 0 open", c.write, "close"});
    }
    expected.push_back("open OBPZ with 0 open");
    EXPECT_EQ(files.trace, expected);
    EXPECT_EQ(openFilesIn(game.game.path()), 1);
    game.expectWritten(c.edit.offset, c.bytes);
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
    NationGame game;
    for (const std::string& name : c.absent) game.remove(name);
    c.make();
    std::map<std::string, fs::file_type> before = listing();
    platform::TextConsole console;
    runKeys(console, "g90\r");
    game.expectWritten(RangeOfWeaponOne, {90});
    EXPECT_EQ(game.differences(), "") << c.what;
    EXPECT_EQ(rowText(console, 9), "(g)  Range:             90") << c.what;
    EXPECT_EQ(rowText(console, 24), "") << c.what;
    EXPECT_EQ(listing(), before) << c.what << ": nothing made, replaced or taken away";
  }
}

TEST(EditPropagation, WithoutOBPZTheOthersTakeEveryEditAndTheScreenShowsNothing) {
  NationGame game;
  game.remove("OBPZ");
  platform::TextConsole console;
  runKeys(console, "aTiger\rg90\rc-1\r");
  game.expectWritten(NameOfWeaponOne, {'T', 'i', 'g', 'e', 'r', 0});
  game.expectWritten(RangeOfWeaponOne, {90});
  game.expectWritten(4752, {255});
  EXPECT_EQ(game.differences(), "");
  EXPECT_FALSE(fs::exists("OBPZ"));
  EXPECT_EQ(rowText(console, 3), "(a)  Weapon Name:");
  for (int row = 4; row <= 14; ++row) EXPECT_EQ(rowText(console, row).substr(23), "  0") << row;
  EXPECT_EQ(rowText(console, 24), "");
}

enum class Fault { Open, Write, HalfWritten, Close };

struct InjectedFault {
  std::string file;
  Fault fault;
  int error;
};

// The real file operations, except that the named files fail as told: the open is refused, the
// write takes nothing or only the first half of the bytes, or the close reports an error.
class FaultyAccess : public NationFileAccess {
 public:
  explicit FaultyAccess(std::vector<InjectedFault> faults) : faults_(std::move(faults)) {}
  std::optional<platform::NationFile> open(const std::string& name) override {
    current_ = name;
    if (fails(Fault::Open)) return std::nullopt;
    return NationFileAccess::open(name);
  }
  bool write(const platform::NationFile& file, std::int32_t offset,
             std::span<const std::uint8_t> bytes) override {
    if (fails(Fault::Write)) return false;
    if (!fails(Fault::HalfWritten)) return NationFileAccess::write(file, offset, bytes);
    int error = errno;
    NationFileAccess::write(file, offset, bytes.first(bytes.size() / 2));
    errno = error;
    return false;
  }
  bool close(platform::NationFile& file) override {
    bool closed = NationFileAccess::close(file);
    return fails(Fault::Close) ? false : closed;
  }

 private:
  // Whether the current file has that fault; sets errno to its error if so.
  bool fails(Fault fault) {
    for (const InjectedFault& each : faults_) {
      if (each.file != current_ || each.fault != fault) continue;
      errno = each.error;
      return true;
    }
    return false;
  }
  std::vector<InjectedFault> faults_;
  std::string current_;
};

TEST(EditPropagation, ExistingFilesThatDoNotTakeTheEditAreNamedOnRow24) {
  struct Case {
    std::vector<InjectedFault> faults;
    std::vector<std::string> written;  // the files that take the whole edit
    const char* warning;
  };
  const Case cases[] = {
      {{{"OBMA", Fault::Open, EACCES}},
       {"OBPZ", "OBBR", "OBUS", "OBJA"},
       "Not written: OBMA (Permission denied)"},
      {{{"OBBR", Fault::Write, ENOSPC}, {"OBUS", Fault::Write, EIO}},
       {"OBPZ", "OBMA", "OBJA"},
       "Not written: OBBR (No space left on device), OBUS (Input/output error)"},
      {{{"OBJA", Fault::HalfWritten, ENOSPC}},
       {"OBPZ", "OBBR", "OBMA", "OBUS"},
       "Not written: OBJA (No space left on device)"},
      {{{"OBBR", Fault::Close, EIO}},
       {"OBPZ", "OBBR", "OBMA", "OBUS", "OBJA"},
       "Not written: OBBR (Input/output error)"},
      {{{"OBBR", Fault::Open, EROFS}, {"OBMA", Fault::Open, EIO}, {"OBJA", Fault::Open, EROFS}},
       {"OBPZ", "OBUS"},
       "Not written: OBBR, OBJA (Read-only file system), OBMA (Input/output error)"},
  };
  const data::FieldEdit edit = data::FieldEdit::ofName(NameOfWeaponOne, "Sturmkanone 40");
  const Bytes bytes(edit.name.begin(), edit.name.end() + 1);
  for (const Case& c : cases) {
    NationGame game;
    EditorOnWeaponOne editor;
    FaultyAccess files(c.faults);
    // Blue on bright white, and the row as cleared behind the text.
    Bytes colours(80, 0x07);
    std::fill_n(colours.begin(), std::string_view(c.warning).size(), 0xF1);
    editor.keyboard.then([&] {
      EXPECT_EQ(rowText(editor.console, 24), c.warning);
      EXPECT_EQ(rowAttributes(editor.console, 24), colours) << c.warning;
      EXPECT_EQ(editor.console.cell(3, 22).attribute, 0x0B) << "the name in the editor's colour";
    });
    editor.keyboard.type("s1\r");
    editor.runFrom(propagateEdit(editor.state, edit, files));
    game.expectWritten(NameOfWeaponOne, bytes, c.written);
    if (c.faults[0].fault == Fault::HalfWritten) {
      game.expectWritten(NameOfWeaponOne, {bytes.begin(), bytes.begin() + 7}, {c.faults[0].file});
    }
    EXPECT_EQ(game.differences(), "") << c.warning;
    EXPECT_EQ(rowText(editor.console, 24), "") << "the next full redraw removes it";
    EXPECT_EQ(rowText(editor.console, 3), "(a)  Weapon Name:     Sturmkanone 40");
  }
}

TEST(EditPropagation, AReadOnlyFileIsNamedAndTheOthersTakeTheEdit) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write to read-only files";
  NationGame game;
  fs::permissions("OBMA", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  platform::TextConsole console;
  runKeys(console, "g90\r");
  game.expectWritten(RangeOfWeaponOne, {90}, {"OBPZ", "OBBR", "OBUS", "OBJA"});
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
    NationGame game;
    platform::TextConsole console;
    {
      // The test's messages wait until the limit is lifted, as they might go to a file.
      FileSizeLimit limit(c.limit);
      ScriptedKeyboard keyboard;
      keyboard.type({AnyKey});
      keyboard.type(c.keys);
      runEditorScript(console, keyboard);
    }
    game.expectWritten(c.offset, c.taken);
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
