// Holding the nation files for a change: every file opened and locked before the first write,
// and each written once with exactly the changed bytes.

#include "table/held_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

// File operations that refuse to open some files for writing, open others so that every write
// into them fails, and count what they are asked to do.
class FaultyFiles : public platform::NationFileAccess {
 public:
  platform::FileResult<platform::NationFile> open(const std::string& name) override {
    ++opens;
    if (name == refusedOpen) return platform::FileError::system(EACCES);
    if (name == failingWrites) return platform::NationFile::openExistingForReading(name);
    return NationFileAccess::open(name);
  }
  platform::FileStatus write(const platform::NationFile& file, std::int64_t offset,
                             std::span<const std::uint8_t> bytes) override {
    ++writes;
    return NationFileAccess::write(file, offset, bytes);
  }
  platform::FileStatus close(platform::NationFile& file) override {
    ++closes;
    return NationFileAccess::close(file);
  }

  std::string refusedOpen, failingWrites;
  int opens = 0, writes = 0, closes = 0;
};

TEST(HeldFiles, WritesEachChangeIntoEveryFileThatIsThere) {
  TableGame game;
  game.remove("OBMA");
  std::vector<FieldChange> changes = {{12, 6, std::uint8_t{0}, {}, false},
                                      {13, 6, std::uint8_t{7}, {}, false},
                                      {1, 0, std::string("Heavy Siege Gun"), {}, false},
                                      {245, 0, std::string(""), {}, false}};
  FaultyFiles files;
  data::ChangeJournal journal;
  HeldFiles held = holdNationFiles(files, journal);
  EXPECT_EQ(held.tables.missing, std::vector<std::string>{"OBMA"});
  EXPECT_EQ(held.tables.presentCount(), 4);
  EXPECT_EQ(writeHeldChanges(held, changeOfFields(changes), files, journal, "test").errors,
            std::vector<std::string>{});
  game.expect(12, 6, std::uint8_t{0});
  game.expect(13, 6, std::uint8_t{7});
  game.expect(1, 0, std::string("Heavy Siege Gun"));
  game.expect(245, 0, std::string(""));
  EXPECT_EQ(game.differences(), "");
  // One open, one write of the stretch the changes touch, and one close per file.
  EXPECT_EQ(files.opens, 5);  // OBMA's open tells that it is missing
  EXPECT_EQ(files.closes, 4);
  EXPECT_EQ(files.writes, 4);
}

TEST(HeldFiles, AFileThatCannotBeOpenedForWritingIsRefusedBeforeAnyRead) {
  TableGame game;
  FaultyFiles files;
  files.refusedOpen = "OBMA";
  data::ChangeJournal journal;
  HeldFiles held = holdNationFiles(files, journal);
  EXPECT_EQ(held.refused, std::vector<std::string>{"OBMA: Permission denied"});
  EXPECT_EQ(held.tables.presentCount(), 0);
  EXPECT_EQ(files.writes, 0);
}

// A write that fails after other files took the change gives them their old bytes back.
TEST(HeldFiles, AFailedWritePutsTheOldBytesBackIntoTheFilesWritten) {
  TableGame game;
  FaultyFiles files;
  files.failingWrites = "OBJA";
  data::ChangeJournal journal;
  HeldFiles held = holdNationFiles(files, journal);
  ASSERT_EQ(held.refused, std::vector<std::string>{});
  std::vector<FieldChange> changes = {{12, 6, std::uint8_t{0}, {}, false},
                                      {13, 7, std::uint8_t{1}, {}, false}};
  HeldWrite written = writeHeldChanges(held, changeOfFields(changes), files, journal, "test");
  EXPECT_EQ(written.errors,
            (std::vector<std::string>{
                "OBJA: Bad file descriptor (not written)",
                "nothing was changed: every file written holds its old bytes again"}));
  EXPECT_EQ(game.differences(), "");
  // OBPZ, OBBR and OBMA were written, then given their old bytes back; OBUS was never written.
  EXPECT_EQ(files.writes, 4 + 4);
}

// flock locks belong to the open file, so another open of the same file sees them.
std::vector<bool> lockedFiles() {
  std::vector<bool> locked;
  for (const char* name : NationFileNames) {
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    locked.push_back(flock(fd, LOCK_EX | LOCK_NB) != 0);
    ::close(fd);
  }
  return locked;
}

TEST(HeldFiles, LocksEveryFileUntilTheChangeIsDone) {
  TableGame game;
  FaultyFiles files;
  data::ChangeJournal journal;
  HeldFiles held = holdNationFiles(files, journal);
  EXPECT_EQ(lockedFiles(), std::vector<bool>(5, true));
  writeHeldChanges(held, {}, files, journal, "test");
  EXPECT_EQ(lockedFiles(), std::vector<bool>(5, false));
}

// A game whose files are links to one file must not wait for its own lock.
TEST(HeldFiles, LocksAFileOnceWhateverNamesLeadToIt) {
  TableGame game;
  for (const char* name : {"OBBR", "OBUS"}) {
    std::filesystem::remove(game.directory.path() / name);
    std::filesystem::create_symlink("OBPZ", game.directory.path() / name);
  }
  FaultyFiles files;
  data::ChangeJournal journal;
  HeldFiles held = holdNationFiles(files, journal);
  EXPECT_EQ(held.refused, std::vector<std::string>{});
  EXPECT_EQ(held.tables.presentCount(), 5);
}

}  // namespace
}  // namespace table
