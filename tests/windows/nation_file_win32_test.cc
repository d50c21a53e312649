// The Win32 file layer, run under wine or on Windows: what the open refuses and why, positioned
// reads and writes, the lock past the table that leaves the table's bytes to the game, and file
// identity.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <vector>

#include "platform/file_identity.h"
#include "platform/nation_file.h"
#include "platform/wide_path_win32.h"
#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TemporaryGameDirectory;

const std::vector<std::uint8_t> Bytes = {1, 2, 3, 4, 5, 6, 7, 8};

// A handle of another program on the file, opened with the given sharing.
HANDLE otherProgramOpens(const char* name, DWORD share) {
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
    int error;
  } cases[] = {
      {"OBPZ", true, 0}, {"OBBR", false, EACCES}, {"OBMA", false, EISDIR}, {"OBJA", false, ENOENT}};
  for (const Case& each : cases) {
    errno = 0;
    std::optional<NationFile> file = NationFile::openExisting(each.name);
    EXPECT_EQ(file.has_value(), each.opens) << each.name;
    if (!each.opens) {
      EXPECT_EQ(errno, each.error) << each.name;
    }
  }
  // Read-only files are still read; a missing one is never made.
  EXPECT_TRUE(NationFile::openExistingForReading("OBBR").has_value());
  EXPECT_EQ(GetFileAttributesW(L"OBJA"), INVALID_FILE_ATTRIBUTES);
  SetFileAttributesW(L"OBBR", FILE_ATTRIBUTE_NORMAL);
}

TEST(NationFileWin32Test, ReadsAndWritesAtOffsetsWithoutChangingTheSize) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  std::optional<NationFile> file = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->sizeWhenOpened(), 8);
  std::vector<std::uint8_t> two = {0xAA, 0x0A};  // 0x0A stays one byte: no text mode
  ASSERT_TRUE(file->writeAt(5, two));
  std::vector<std::uint8_t> read(16);
  EXPECT_EQ(file->readAt(0, read), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.begin() + 8),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0xAA, 0x0A, 8}));
  EXPECT_EQ(file->readAt(6, std::span(read).first(4)), 2u);  // stops at the end
  EXPECT_TRUE(file->close());
  EXPECT_TRUE(file->close());  // twice does nothing
}

TEST(NationFileWin32Test, AWriteOnAFileOpenedForReadingFailsAsOnLinux) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  std::optional<NationFile> file = NationFile::openExistingForReading("OBPZ");
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->writeAt(0, Bytes));
  EXPECT_EQ(errno, EBADF);
}

TEST(NationFileWin32Test, TheLockKeepsOutAnotherLockButNotTheGame) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  std::optional<NationFile> first = NationFile::openExisting("OBPZ");
  std::optional<NationFile> second = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(first->tryLockExclusive());
  EXPECT_FALSE(second->tryLockExclusive());
  EXPECT_EQ(errno, EWOULDBLOCK);
  // The game, opening the file as it likes, still reads and writes the table's bytes.
  HANDLE other = otherProgramOpens("OBPZ", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  std::uint8_t byte = 0;
  DWORD count = 0;
  EXPECT_TRUE(ReadFile(other, &byte, 1, &count, nullptr));
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(WriteFile(other, &byte, 1, &count, nullptr));
  CloseHandle(other);
  // Closing the locked file ends the lock.
  first->close();
  EXPECT_TRUE(second->tryLockExclusive());
}

TEST(NationFileWin32Test, AFileAnotherProgramHoldsUnsharedIsRefusedAsBusy) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  HANDLE other = otherProgramOpens("OBPZ", 0);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  errno = 0;
  EXPECT_FALSE(NationFile::openExisting("OBPZ"));
  EXPECT_EQ(errno, EBUSY);
  CloseHandle(other);
}

TEST(NationFileWin32Test, TwoNamesOfOneFileHaveOneIdentity) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", Bytes);
  game.writeFile("OBBR", Bytes);
  FileIdentity obpz = fileIdentityOf("OBPZ");
  EXPECT_NE(obpz, FileIdentity{});
  EXPECT_NE(obpz, fileIdentityOf("OBBR"));
  EXPECT_EQ(obpz, fileIdentityOf("./obpz"));
  EXPECT_EQ(fileIdentityOf("OBUS"), FileIdentity{});
}

}  // namespace
}  // namespace platform
