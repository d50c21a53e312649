// The Win32 file layer, run under wine or on Windows: what the open refuses and why, positioned
// reads and writes, the lock past the table that leaves the table's bytes to the game, file
// identity, and the journal that only appends.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <vector>

#include "platform/nation_file.h"
#include "platform/wide_path_win32.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TemporaryGameDirectory;

// Each value is one more than its offset, so a read or write at a wrong offset shows as a wrong
// byte.
const std::vector<std::uint8_t> Bytes = {1, 2, 3, 4, 5, 6, 7, 8};

// A handle of another program on the file, opened with the given sharing.
HANDLE otherProgramOpens(const char* name, DWORD share) {
  // OPEN_EXISTING makes a missing file fail with INVALID_HANDLE_VALUE instead of creating it. The
  // open also fails when the access or sharing asked for here clashes with handles already open.
  // The caller closes the handle.
  return CreateFileW(widePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(NationFileWin32Test, OpensOnlyExistingRegularFilesAndSaysWhy) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  game.writeFile("OBBR", Bytes);
  ASSERT_TRUE(SetFileAttributesW(L"OBBR", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(L"OBMA", nullptr));
  struct Case {
    const char* name;
    bool opens;
    // Compared only when the open is refused, so the empty reason of OBPZ is never looked at.
    std::string reason;
  } cases[] = {{"OBPZ", true, ""},
               {"OBBR", false, "Permission denied"},
               {"OBMA", false, "not a regular file"},
               {"OBJA", false, "missing"}};
  for (const Case& each : cases) {
    FileResult<NationFile> file = NationFile::openExisting(each.name);
    EXPECT_EQ(file.ok(), each.opens) << each.name;
    if (!each.opens) {
      EXPECT_EQ(file.error().text(), each.reason) << each.name;
    }
  }
  // Read-only files are still read; a missing one is never made.
  EXPECT_TRUE(NationFile::openExistingForReading("OBBR").ok());
  EXPECT_EQ(GetFileAttributesW(L"OBJA"), INVALID_FILE_ATTRIBUTES);
  // Windows refuses to delete a file that has the read-only attribute, so it is cleared before the
  // test leaves the directory.
  SetFileAttributesW(L"OBBR", FILE_ATTRIBUTE_NORMAL);
}

TEST(NationFileWin32Test, ReadsAndWritesAtOffsetsWithoutChangingTheSize) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  FileResult<NationFile> file = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->sizeWhenOpened(), 8);
  std::vector<std::uint8_t> two = {0xAA, 0x0A};  // 0x0A stays one byte: no text mode
  // Two bytes at offset 5 replace the 6 and the 7. The 8 at offset 7 must survive, and the size
  // stays 8.
  ASSERT_TRUE(file->writeAt(5, two));
  EXPECT_TRUE(file->sync());
  // Twice the file's size, so the count must come from the bytes read and not from the buffer's
  // length.
  std::vector<std::uint8_t> read(16);
  FileResult<std::size_t> all = file->readAt(0, read);
  ASSERT_TRUE(all);
  EXPECT_EQ(*all, 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.begin() + 8),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0xAA, 0x0A, 8}));
  // From offset 6 only the bytes at 6 and 7 remain, so asking for four gives two and no error.
  FileResult<std::size_t> tail = file->readAt(6, std::span(read).first(4));
  ASSERT_TRUE(tail);
  EXPECT_EQ(*tail, 2u);  // stops at the end
  EXPECT_TRUE(file->close());
  EXPECT_TRUE(file->close());  // twice does nothing
}

TEST(NationFileWin32Test, AWriteOnAFileOpenedForReadingFailsAsOnLinux) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  FileResult<NationFile> file = NationFile::openExistingForReading("OBPZ");
  ASSERT_TRUE(file);
  FileStatus written = file->writeAt(0, Bytes);
  ASSERT_FALSE(written);
  // POSIX gives EBADF for a write on a descriptor not open for writing; the same code is demanded
  // here, where Windows itself would speak of denied access.
  EXPECT_EQ(written.error(), FileError::system(EBADF));
}

TEST(NationFileWin32Test, TheLockKeepsOutAnotherLockButNotTheGame) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  FileResult<NationFile> first = NationFile::openExisting("OBPZ");
  FileResult<NationFile> second = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(*first->tryLockExclusive());
  FileResult<bool> taken = second->tryLockExclusive();
  // A lock held elsewhere is an answer and not an error: the result is good and the value in it is
  // false, so both levels are checked.
  ASSERT_TRUE(taken);
  EXPECT_FALSE(*taken);
  // The game, opening the file as it likes, still reads and writes the table's bytes.
  HANDLE other = otherProgramOpens("OBPZ", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  std::uint8_t byte = 0;
  DWORD count = 0;
  // Windows enforces byte-range locks on ordinary reads and writes, so a lock over the table's
  // bytes would make these calls fail. The read moves the file pointer, so the write lands at
  // offset 1.
  EXPECT_TRUE(ReadFile(other, &byte, 1, &count, nullptr));
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(WriteFile(other, &byte, 1, &count, nullptr));
  CloseHandle(other);
  // Closing the locked file ends the lock.
  first->close();
  EXPECT_TRUE(*second->tryLockExclusive());
}

TEST(NationFileWin32Test, AFileAnotherProgramHoldsUnsharedIsRefusedAsInUse) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  // Sharing of 0 bars every later open until this handle is closed, so it has to come before
  // openExisting.
  HANDLE other = otherProgramOpens("OBPZ", 0);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  FileResult<NationFile> file = NationFile::openExisting("OBPZ");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().text(), "The file is in use by another program");
  CloseHandle(other);
}

TEST(NationFileWin32Test, TwoNamesOfOneFileHaveOneIdentity) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  game.writeFile("OBBR", Bytes);
  FileResult<NationFile> obpz = NationFile::openExistingForReading("OBPZ");
  // Another spelling of OBPZ: Windows ignores case in names here, so an identity made from the
  // text of the path would differ.
  FileResult<NationFile> lower = NationFile::openExistingForReading("./obpz");
  FileResult<NationFile> obbr = NationFile::openExistingForReading("OBBR");
  ASSERT_TRUE(obpz && lower && obbr);
  // An identity left at its default would make the equality below hold for nothing.
  EXPECT_NE(obpz->identity(), FileIdentity{});
  // The two files hold the same bytes, so the identity cannot rest on their contents.
  EXPECT_NE(obpz->identity(), obbr->identity());
  EXPECT_EQ(obpz->identity(), lower->identity());
}

TEST(NationFileWin32Test, TheJournalAppendsAndIsReplacedWhole) {
  TemporaryGameDirectory game;
  ASSERT_NE(journalFolder(), "");
  std::string path = journalFolder() + "/game.journal";
  // This must come before openOrCreate, which makes the file; opening without creating reports it
  // as missing.
  EXPECT_EQ(JournalFile::open(path, false).error().kind, FileErrorKind::Missing);
  FileResult<JournalFile> journal = JournalFile::openOrCreate(path);
  ASSERT_TRUE(journal);
  FileResult<JournalFile> other = JournalFile::open(path, false);
  ASSERT_TRUE(other);
  std::vector<std::uint8_t> first = {'a', '\n'};
  std::vector<std::uint8_t> second = {'b', '\n'};
  ASSERT_TRUE(journal->append(first));
  ASSERT_TRUE(other->append(second));  // goes after the first, not over it
  ASSERT_TRUE(journal->append(first));
  EXPECT_TRUE(journal->sync());
  EXPECT_EQ(*journal->readAll(), (std::vector<std::uint8_t>{'a', '\n', 'b', '\n', 'a', '\n'}));
  // The other journal object stays open across the replacement, and its next append must follow
  // the new two bytes. A replacement that put a different file at the path would leave it writing
  // to the old one.
  ASSERT_TRUE(journal->replaceWith(second));
  EXPECT_EQ(*journal->size(), 2);
  ASSERT_TRUE(other->append(first));
  EXPECT_EQ(*journal->readAll(), (std::vector<std::uint8_t>{'b', '\n', 'a', '\n'}));
}

TEST(NationFileWin32Test, TheGameIsNamedByItsResolvedPathWithForwardSlashes) {
  TemporaryGameDirectory game;
  FileResult<std::string> directory = workingDirectory();
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->find('\\'), std::string::npos) << *directory;
  EXPECT_TRUE(directory->ends_with("/game")) << *directory;
  EXPECT_TRUE(journalFolder().ends_with("/state/weapon-editor")) << journalFolder();
}

}  // namespace
}  // namespace platform
