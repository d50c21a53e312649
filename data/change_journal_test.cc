#include "data/change_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/test_support.h"

namespace data {
namespace {

JournalEntry sampleEntry() {
  JournalEntry entry;
  entry.id = 1766250000123456789ull;
  entry.time = 1766250000;
  entry.program = "weapon-table-undo";
  entry.undoes = {17, 18};
  entry.change.spans = {{6001, {90}}, {15, {'G', 'u', 'n', 0}}};
  entry.change.reach = 30;
  entry.change.perFile[2] = {91, 'A', 'b', 'c', 0};
  entry.old[0] = {100, 'P', 'a', 'k', 0};
  entry.old[4] = {0, 0xFF, 0x80, 1, 2};
  return entry;
}

TEST(ChangeJournal, ALineGivesBackTheChangeItRecords) {
  JournalEntry entry = sampleEntry();
  std::string text = changeLine(entry) + outcomeLine(entry.id, "done");
  std::vector<JournalEntry> read = parseJournal(text);
  ASSERT_EQ(read.size(), 1u);
  entry.outcome = "done";
  EXPECT_EQ(read[0], entry);
  EXPECT_EQ(parseJournal(changeLine(entry))[0].outcome, "") << "no end line: unfinished";
}

// A line cut short by a crash, or changed by hand, is passed over; the lines after it count.
TEST(ChangeJournal, LinesCutShortOrChangedArePassedOver) {
  JournalEntry first = sampleEntry();
  JournalEntry second = sampleEntry();
  second.id += 1;
  std::string cut = changeLine(first).substr(0, 40);
  std::string changed = changeLine(first);
  changed[changed.find("6001")] = '7';
  std::string text = cut + changed + changeLine(second) + outcomeLine(second.id, "rolled-back");
  std::vector<JournalEntry> read = parseJournal(text);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].id, second.id);
  EXPECT_EQ(read[0].outcome, "rolled-back");
}

// The changes still to be completed: begun and never ended, or ended with old bytes not all put
// back, and not completed since.
TEST(ChangeJournal, FindsTheChangesLeftUnfinished) {
  testing_support::TemporaryGameDirectory game;
  ChangeJournal journal;
  std::vector<std::uint64_t> ids;
  for (const char* outcome : {"done", "", "failed", "failed", "rolled-back"}) {
    JournalEntry entry = sampleEntry();
    ASSERT_TRUE(journal.begin(entry));
    if (outcome[0] != '\0') journal.finish(entry, outcome);
    ids.push_back(entry.id);
  }
  journal.finish(journal.entries()[3], "completed");
  std::vector<JournalEntry> unfinished = journal.unfinished();
  ASSERT_EQ(unfinished.size(), 2u);
  EXPECT_EQ(unfinished[0].id, ids[1]);
  EXPECT_EQ(unfinished[1].id, ids[2]);
  EXPECT_EQ(unfinished[1].change, sampleEntry().change);
}

// Under the locks a journal is read again only when it has changed since it was last looked at
// or written by this program: what another program began and left unfinished is found then, and
// so is this program's own change that failed.
TEST(ChangeJournal, UnderTheLocksFindsWhatOthersLeftUnfinishedSinceTheLastLook) {
  testing_support::TemporaryGameDirectory game;
  ChangeJournal editor;
  EXPECT_TRUE(editor.unfinishedUnderLocks().empty());
  JournalEntry own = sampleEntry();
  ASSERT_TRUE(editor.begin(own));
  editor.finish(own, "done");
  EXPECT_TRUE(editor.unfinishedUnderLocks().empty());

  ChangeJournal other;  // another program on the same game, killed midway through its change
  JournalEntry cutShort = sampleEntry();
  ASSERT_TRUE(other.begin(cutShort));
  std::vector<JournalEntry> found = editor.unfinishedUnderLocks();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, cutShort.id);
  editor.finish(found[0], "rolled-back");
  EXPECT_TRUE(editor.unfinishedUnderLocks().empty());

  JournalEntry failed = sampleEntry();
  ASSERT_TRUE(editor.begin(failed));
  editor.finish(failed, "failed");
  found = editor.unfinishedUnderLocks();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, failed.id);
}

// A journal that could not be written is tried again at the next change, and is written once it
// can be.
TEST(ChangeJournal, AJournalThatCouldNotBeWrittenIsTriedAgain) {
  testing_support::TemporaryGameDirectory game;
  std::filesystem::path folder = game.path().parent_path() / "journals";
  std::ofstream(folder.string()) << "a file where the folder belongs";
  ChangeJournal journal((folder / "game.journal").string());
  JournalEntry first = sampleEntry();
  EXPECT_FALSE(journal.begin(first));
  EXPECT_NE(journal.problem(), "");
  std::filesystem::remove(folder);
  JournalEntry second = sampleEntry();
  ASSERT_TRUE(journal.begin(second)) << journal.problem();
  EXPECT_EQ(journal.problem(), "");
  journal.finish(second, "done");
  std::vector<JournalEntry> entries = journal.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, second.id);
}

// The game directory renamed while a program works in it: its next change is recorded in the
// journal named after the directory as it is now, where the next program on it looks.
TEST(ChangeJournal, FollowsTheGameDirectoryWhenItIsRenamed) {
  testing_support::TemporaryGameDirectory game;
  ChangeJournal journal;
  JournalEntry before = sampleEntry();
  ASSERT_TRUE(journal.begin(before));
  journal.finish(before, "done");
  std::filesystem::path renamed = game.path().string() + "-renamed";
  std::error_code refused;
  std::filesystem::rename(game.path(), renamed, refused);
  // Windows keeps a program's working directory from being renamed.
  if (refused) GTEST_SKIP() << "the working directory cannot be renamed: " << refused.message();
  JournalEntry after = sampleEntry();
  bool recorded = journal.begin(after);
  journal.finish(after, "done");
  std::vector<JournalEntry> there = ChangeJournal(journalPathForWorkingDirectory()).entries();
  std::filesystem::rename(renamed, game.path());
  ASSERT_TRUE(recorded) << journal.problem();
  ASSERT_EQ(there.size(), 1u);
  EXPECT_EQ(there[0].id, after.id);
}

// Beyond the limit the oldest changes are dropped and the newest kept, outcomes and all.
TEST(ChangeJournal, KeepsTheNewestChangesWithinItsLimit) {
  testing_support::TemporaryGameDirectory game;
  ChangeJournal journal;
  JournalEntry entry = sampleEntry();
  std::uint64_t last = 0;
  for (std::size_t count = 0; count <= JournalChangeLimit + 100; ++count) {
    ASSERT_TRUE(journal.begin(entry)) << journal.problem();
    journal.finish(entry, "done");
    last = entry.id;
  }
  std::vector<JournalEntry> kept = journal.entries();
  EXPECT_LE(kept.size(), JournalChangeLimit);
  EXPECT_GE(kept.size(), JournalChangeLimit / 2);
  EXPECT_EQ(kept.back().id, last);
  EXPECT_EQ(kept.back().outcome, "done");
}

// The journal stays open for the run; one that another program removes, renames away or replaces
// meanwhile is let go, and the next change is recorded in the file at the journal's path, where
// the next start looks, never in the file that is gone. Where the system keeps an open journal
// from being removed or renamed, it stays and holds both changes.
TEST(ChangeJournal, AJournalRemovedOrReplacedMeanwhileIsOpenedAgainAtItsPath) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // False when the system refused it.
    bool (*act)(const std::string& path);
    std::size_t entriesAtPath;  // besides the one begun after the act
  };
  const Case cases[] = {
      {"removed",
       [](const std::string& path) {
         std::error_code error;
         return fs::remove(path, error);
       },
       0},
      {"renamed away",
       [](const std::string& path) {
         std::error_code error;
         fs::rename(path, path + ".old", error);
         return !error;
       },
       0},
      {"replaced by a copy",
       [](const std::string& path) {
         std::error_code error;
         fs::copy_file(path, path + ".new", error);
         if (!error) fs::rename(path + ".new", path, error);
         return !error;
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TemporaryGameDirectory game;
    std::string path = journalPathForWorkingDirectory();
    ChangeJournal journal;
    JournalEntry first = sampleEntry();
    ASSERT_TRUE(journal.begin(first)) << journal.problem();
    journal.finish(first, "done");
    bool acted = c.act(path);
#if !defined(_WIN32)
    ASSERT_TRUE(acted);
#endif
    JournalEntry second = sampleEntry();
    ASSERT_TRUE(journal.begin(second)) << journal.problem();
    journal.finish(second, "done");
    std::vector<JournalEntry> atPath = ChangeJournal(path).entries();
    ASSERT_EQ(atPath.size(), acted ? c.entriesAtPath + 1 : 2);
    EXPECT_EQ(atPath.back().id, second.id);
    EXPECT_EQ(atPath.back().outcome, "done");
    EXPECT_EQ(journal.entries(), atPath);
  }
}

// One journal per game, outside it, and none that would lie inside the game directory.
TEST(ChangeJournal, LivesInTheStateFolderOutsideTheGame) {
  testing_support::TemporaryGameDirectory game;
  std::string path = journalPathForWorkingDirectory();
  EXPECT_TRUE(path.starts_with(game.journalFolder().generic_string() + "/game-")) << path;
  EXPECT_TRUE(path.ends_with(".journal")) << path;
  setenv(testing_support::JournalHomeVariable, (game.path() / "state").string().c_str(), 1);
  EXPECT_EQ(journalPathForWorkingDirectory(), "");
  ChangeJournal inside;
  JournalEntry entry = sampleEntry();
  EXPECT_FALSE(inside.begin(entry));
  EXPECT_NE(inside.problem(), "");
}

}  // namespace
}  // namespace data
