// The one writer: the refusals told before any byte, the rollback of a failed write, the signals
// held while it writes, the journal it keeps, and the completion of a change a crash cut short.
#include "data/change_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "data/recovery.h"
#include "support/file_spy.h"
#include "support/nation_game.h"

namespace data {
namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::FileAccessSpy;
using testing_support::FileFault;
using testing_support::NationGame;
using testing_support::NationGameHere;

constexpr std::int32_t RangeOfWeaponOne = 6001;
constexpr std::int32_t NameOfWeaponOne = 15;

// Two fields far apart, so that the stretch written runs from weapon 1's name to its range.
Change sampleChange() {
  Change change = changeOfEdit(FieldEdit::ofNumber(RangeOfWeaponOne, 90));
  addEdit(change, FieldEdit::ofName(NameOfWeaponOne, "Gun"));
  return change;
}

WriteOutcome writeWith(platform::NationFileAccess& access, ChangeJournal& journal,
                       const Change& change = sampleChange()) {
  LockedGame game = lockGame(access);
  return writeChange(game, change, {&access, &journal, "test", {}, {0, 1, 2, 3, 4}});
}

void expectChanged(NationGame& game) {
  game.expect(RangeOfWeaponOne, {90});
  game.expect(NameOfWeaponOne, {'G', 'u', 'n', 0});
}

TEST(ChangeWriter, WritesEveryFileOnceAndRecordsTheOldBytes) {
  NationGameHere game;
  NationGame before = game;
  FileAccessSpy files;
  ChangeJournal journal;
  WriteOutcome outcome = writeWith(files, journal);
  EXPECT_EQ(outcome.result, WriteOutcome::Result::Written);
  EXPECT_EQ(outcome.unprotected, "");
  EXPECT_EQ(files.writes, 5);
  expectChanged(game);
  EXPECT_EQ(game.differences(), "");
  std::vector<JournalEntry> entries = journal.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].outcome, "done");
  EXPECT_EQ(entries[0].program, "test");
  for (int nation = 0; nation < NationCount; ++nation) {
    const Bytes& old = before.bytes(platform::NationFileNames[nation]);
    Bytes expected = {old[RangeOfWeaponOne], old[15], old[16], old[17], old[18]};
    EXPECT_EQ(entries[0].old[nation], expected) << nation;
  }
}

// Every way a file can refuse the change, for each of the five in turn: nothing is written into
// any file, and the file is named with its reason.
TEST(ChangeWriter, AFileThatCannotTakeTheChangeKeepsItOutOfAll) {
  struct Case {
    const char* what;
    void (*make)(const std::string& name);
    std::string reason;
  };
  const Case cases[] = {
      {"read-only", [](const std::string& name) { fs::permissions(name, fs::perms::owner_read); },
       "Permission denied"},
#ifndef _WIN32
      // Windows has no FIFOs, and making a symbolic link there takes a privilege.
      {"a link out",
       [](const std::string& name) {
         fs::rename(name, "../" + name);
         fs::create_symlink("../" + name, name);
       },
       "a link out of the game directory"},
      {"a FIFO",
       [](const std::string& name) {
         fs::remove(name);
         mkfifo(name.c_str(), 0600);
       },
       "not a regular file"},
#endif
      {"too short", [](const std::string& name) { fs::resize_file(name, 6000); }, "too short"},
      {"vanished", [](const std::string& name) { fs::remove(name); }, "missing"},
  };
  for (const Case& c : cases) {
    for (int nation = 0; nation < NationCount; ++nation) {
      NationGameHere game;
      std::string name = platform::NationFileNames[nation];
      c.make(name);
      NationGame before = NationGame::of(".");
      FileAccessSpy files;
      ChangeJournal journal;
      WriteOutcome outcome = writeWith(files, journal);
      EXPECT_EQ(outcome.result, WriteOutcome::Result::Refused) << c.what << " " << name;
      ASSERT_EQ(outcome.refused.size(), 1u) << c.what << " " << name;
      EXPECT_EQ(outcome.refused[0].nation, nation) << c.what;
      EXPECT_EQ(outcome.refused[0].reason, c.reason) << c.what << " " << name;
      EXPECT_EQ(files.writes, 0);
      EXPECT_EQ(before.differences(), "") << c.what << " " << name;
      EXPECT_TRUE(journal.entries().empty()) << "nothing begun, nothing recorded";
    }
  }
}

// A write that fails at any file: the files written before it get their old bytes back.
TEST(ChangeWriter, AFailedWriteAtAnyFileIsRolledBack) {
  for (int nation = 0; nation < NationCount; ++nation) {
    for (FileFault fault : {FileFault::Write, FileFault::HalfWritten}) {
      NationGameHere game;
      std::string name = platform::NationFileNames[nation];
      FileAccessSpy files({{name, fault, EIO}});
      ChangeJournal journal;
      WriteOutcome outcome = writeWith(files, journal);
      EXPECT_EQ(outcome.result, WriteOutcome::Result::Failed) << name;
      ASSERT_EQ(outcome.failed.size(), 1u);
      EXPECT_EQ(outcome.failed[0].nation, nation);
      EXPECT_EQ(outcome.notRestored, std::vector<FileRefusal>{}) << name;
      EXPECT_EQ(game.differences(), "") << name;
      EXPECT_EQ(journal.entries()[0].outcome, "rolled-back");
    }
  }
}

// A journal that cannot be written does not stop the change; the outcome says why it is not
// protected.
TEST(ChangeWriter, WithoutAJournalTheChangeGoesThroughUnprotected) {
  NationGameHere game;
  platform::NationFileAccess files;
  ChangeJournal journal("/proc/no-journal-here/game.journal");
  WriteOutcome outcome = writeWith(files, journal);
  EXPECT_EQ(outcome.result, WriteOutcome::Result::Written);
  EXPECT_NE(outcome.unprotected, "");
  expectChanged(game);
  EXPECT_EQ(game.differences(), "");
}

#ifndef _WIN32
int writesWhenSignalled = -1;
FileAccessSpy* signalledSpy = nullptr;

// An ending signal that comes during the writes takes effect once every file holds the change.
TEST(ChangeWriter, EndingSignalsWaitUntilTheChangeIsInEveryFile) {
  NationGameHere game;
  FileAccessSpy files;
  signalledSpy = &files;
  files.beforeWrite = [&] {
    if (files.writes == 2) raise(SIGTERM);
  };
  struct sigaction action {};
  action.sa_handler = [](int) { writesWhenSignalled = signalledSpy->writes; };
  struct sigaction previous {};
  sigaction(SIGTERM, &action, &previous);
  ChangeJournal journal;
  writeWith(files, journal);
  sigaction(SIGTERM, &previous, nullptr);
  EXPECT_EQ(writesWhenSignalled, 5);
}
#endif

// The journal's entry of the sample change by the program, with the old bytes of the game.
JournalEntry sampleChangeOf(const NationGame& before, const std::string& program) {
  JournalEntry entry{0, 0, program, {}, sampleChange(), {}, ""};
  for (int nation = 0; nation < NationCount; ++nation) {
    const Bytes& old = before.bytes(platform::NationFileNames[nation]);
    entry.old[nation] = {old[RangeOfWeaponOne], old[15], old[16], old[17], old[18]};
  }
  return entry;
}

// A change cut short after some files took it is rolled back by the next start; one that every
// file took stands.
TEST(Recovery, CompletesAChangeCutShort) {
  for (int taken = 0; taken <= NationCount; ++taken) {
    NationGameHere game;
    NationGame before = game;
    ChangeJournal journal;
    JournalEntry entry = sampleChangeOf(before, "weapon-editor");
    ASSERT_TRUE(journal.begin(entry));
    for (int nation = 0; nation < taken; ++nation) {
      game.change(RangeOfWeaponOne, {90}, {platform::NationFileNames[nation]});
      game.change(NameOfWeaponOne, {'G', 'u', 'n', 0}, {platform::NationFileNames[nation]});
    }
    platform::NationFileAccess files;
    LockedGame locked = lockGame(files);
    std::vector<Completion> told = completeUnfinished(locked, journal, files);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].line.find("weapon-editor"), std::string::npos) << told[0].line;
    EXPECT_EQ(told[0].kind,
              taken == NationCount ? Completion::Kind::Stands : Completion::Kind::RolledBack);
    NationGame expected = taken == NationCount ? game : before;
    EXPECT_EQ(expected.differences(), "") << taken << ": " << told[0].line;
    EXPECT_FALSE(hasUnfinishedChange(journal.entries()));
  }
}

// A change cut short, over which a later change was written without completing it first: the
// rollback gives back the old bytes of what the later change left alone, and keeps what it wrote.
TEST(Recovery, KeepsWhatALaterChangeWroteOverAChangeCutShort) {
  NationGameHere game;
  NationGame before = game;
  ChangeJournal journal;
  JournalEntry entry = sampleChangeOf(before, "weapon-table-import");
  ASSERT_TRUE(journal.begin(entry));
  game.change(RangeOfWeaponOne, {90}, {"OBPZ", "OBBR"});
  game.change(NameOfWeaponOne, {'G', 'u', 'n', 0}, {"OBPZ", "OBBR"});
  game.change(RangeOfWeaponOne, {77});  // the later change, into every file
  platform::NationFileAccess files;
  LockedGame locked = lockGame(files);
  std::vector<Completion> told = completeUnfinished(locked, journal, files);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].kind, Completion::Kind::RolledBack);
  EXPECT_NE(told[0].line.find("rolled back in OBPZ, OBBR, but for the values a later change"),
            std::string::npos)
      << told[0].line;
  NationGame expected = before;
  expected.expect(RangeOfWeaponOne, {77});
  EXPECT_EQ(expected.differences(), "") << told[0].line;
  EXPECT_FALSE(hasUnfinishedChange(journal.entries()));
}

}  // namespace
}  // namespace data
