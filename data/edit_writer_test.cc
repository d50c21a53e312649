// Writing one edit into the five nation files: files too short for the field, files that went
// missing after the start-up check, and the signals held while the edit is written.

#include "data/edit_writer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_spy.h"
#include "support/test_support.h"

namespace data {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::TemporaryGameDirectory;

constexpr std::int32_t RangeOfWeaponOne = 6001;
constexpr std::size_t FullSize = 7100;

Bytes filled(std::size_t size) {
  return Bytes(size, 0x41);
}

// Every file as the edit should leave it: the full ones with the byte, the others untouched.
void expectFiles(const TemporaryGameDirectory& game, const std::vector<std::size_t>& sizes,
                 std::uint8_t value) {
  for (std::size_t i = 0; i < EditWriteOrder.size(); ++i) {
    SCOPED_TRACE(EditWriteOrder[i]);
    Bytes expected = filled(sizes[i]);
    if (sizes[i] > static_cast<std::size_t>(RangeOfWeaponOne)) expected[RangeOfWeaponOne] = value;
    EXPECT_EQ(game.readFile(EditWriteOrder[i]), expected);
  }
}

TEST(EditWriterTest, AFileTooShortForTheFieldIsNamedAndLeftAsItIs) {
  TemporaryGameDirectory game;
  // OBPZ, OBBR, OBMA, OBUS, OBJA: empty, one byte, ten, one short of the field, just long enough.
  std::vector<std::size_t> sizes = {0, 1, 10, RangeOfWeaponOne, RangeOfWeaponOne + 1};
  for (std::size_t i = 0; i < sizes.size(); ++i)
    game.writeFile(EditWriteOrder[i], filled(sizes[i]));
  platform::NationFileAccess files;
  std::vector<WriteFailure> failures =
      writeEdit(FieldEdit::ofNumber(RangeOfWeaponOne, 99), files, presentNationFiles());
  ASSERT_EQ(failures.size(), 4u);
  for (std::size_t i = 0; i < failures.size(); ++i) {
    EXPECT_EQ(failures[i].name, EditWriteOrder[i]);
    EXPECT_EQ(failures[i].error, FileTooShort);
  }
  expectFiles(game, sizes, 99);
}

TEST(EditWriterTest, ANameSlotReachingPastTheEndIsNotWritten) {
  TemporaryGameDirectory game;
  game.writeNationFiles(filled(FullSize));
  game.writeFile("OBMA", filled(20));  // weapon 1's name slot runs from 15 to 29
  game.writeFile("OBJA", filled(30));
  platform::NationFileAccess files;
  std::vector<WriteFailure> failures =
      writeEdit(FieldEdit::ofName(15, "Gun"), files, presentNationFiles());
  EXPECT_EQ(failures, (std::vector<WriteFailure>{{"OBMA", FileTooShort}}));
  EXPECT_EQ(game.readFile("OBMA"), filled(20));
  EXPECT_EQ(game.readFile("OBPZ")[15], 'G');
  EXPECT_EQ(game.readFile("OBJA")[15], 'G');
}

TEST(EditWriterTest, AFileGoneSinceTheCheckIsNamedOneMissingThenIsNot) {
  TemporaryGameDirectory game;
  game.writeNationFiles(filled(FullSize));
  std::filesystem::remove(game.path() / "OBJA");  // missing at the check
  PresentFiles atCheck = presentNationFiles();
  EXPECT_EQ(atCheck, (PresentFiles{"OBPZ", "OBBR", "OBMA", "OBUS"}));
  std::filesystem::remove(game.path() / "OBBR");  // gone since
  std::filesystem::remove(game.path() / "OBUS");
  std::filesystem::create_directory(game.path() / "OBUS");  // no longer a file
  platform::NationFileAccess files;
  std::vector<WriteFailure> failures =
      writeEdit(FieldEdit::ofNumber(RangeOfWeaponOne, 7), files, atCheck);
  EXPECT_EQ(failures, (std::vector<WriteFailure>{{"OBBR", ENOENT}, {"OBUS", EISDIR}}));
  EXPECT_FALSE(std::filesystem::exists(game.path() / "OBBR"));
  EXPECT_FALSE(std::filesystem::exists(game.path() / "OBJA"));
  EXPECT_EQ(game.readFile("OBPZ")[RangeOfWeaponOne], 7);
  EXPECT_EQ(game.readFile("OBMA")[RangeOfWeaponOne], 7);
}

TEST(EditWriterTest, AWriteErrorIsToldBeforeTheErrorOfTheCloseThatFollows) {
  TemporaryGameDirectory game;
  game.writeNationFiles(filled(FullSize));
  testing_support::FileAccessSpy files({{"OBBR", testing_support::FileFault::Write, ENOSPC},
                                        {"OBBR", testing_support::FileFault::Close, EIO},
                                        {"OBUS", testing_support::FileFault::Close, EIO}});
  std::vector<WriteFailure> failures =
      writeEdit(FieldEdit::ofNumber(RangeOfWeaponOne, 7), files, presentNationFiles());
  EXPECT_EQ(failures, (std::vector<WriteFailure>{{"OBBR", ENOSPC}, {"OBUS", EIO}}));
}

volatile sig_atomic_t writesWhenSignalled = -1;
testing_support::FileAccessSpy* signalledAccess = nullptr;

// Whether the signals that end the editor are held now.
bool endingSignalsHeld() {
  sigset_t current;
  sigprocmask(SIG_BLOCK, nullptr, &current);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    if (sigismember(&current, signal) != 1) return false;
  }
  return true;
}

// Sends SIGTERM to the process in the middle of the edit and notes, in its handler, how many
// files had taken the edit by then.
TEST(EditWriterTest, EndingSignalsWaitUntilTheEditIsInEveryFile) {
  TemporaryGameDirectory game;
  game.writeNationFiles(filled(FullSize));
  testing_support::FileAccessSpy files;
  bool heldDuringWrites = true;
  files.beforeWrite = [&] {
    heldDuringWrites = heldDuringWrites && endingSignalsHeld();
    if (files.writes == 2) raise(SIGTERM);
  };
  signalledAccess = &files;
  struct sigaction action {};
  action.sa_handler = [](int) { writesWhenSignalled = signalledAccess->writes; };
  struct sigaction previous {};
  sigaction(SIGTERM, &action, &previous);
  std::vector<WriteFailure> failures =
      writeEdit(FieldEdit::ofNumber(RangeOfWeaponOne, 5), files, presentNationFiles());
  sigaction(SIGTERM, &previous, nullptr);
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(heldDuringWrites);
  EXPECT_EQ(writesWhenSignalled, 5);  // delivered once the fifth file had taken the edit
  sigset_t after;
  sigprocmask(SIG_BLOCK, nullptr, &after);
  EXPECT_EQ(sigismember(&after, SIGTERM), 0);  // and the mask is as it was
  expectFiles(game, std::vector<std::size_t>(5, FullSize), 5);
}

}  // namespace
}  // namespace data
