#include "platform/nation_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/test_support.h"

namespace platform {
namespace {

using testing_support::TemporaryGameDirectory;

TEST(NationFile, OpensAnExistingFileForReadingAndWriting) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", {1, 2, 3, 4, 5});
  auto file = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(file);
  std::uint8_t bytes[3] = {};
  EXPECT_EQ(*file->readAt(1, bytes), 3u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[2], 4);
  const std::uint8_t written[2] = {0xFF, 0};
  EXPECT_TRUE(file->writeAt(3, written));
  EXPECT_TRUE(file->close());
  EXPECT_EQ(game.readFile("OBPZ"), (std::vector<std::uint8_t>{1, 2, 3, 0xFF, 0}));
}

TEST(NationFile, ReadsStopAtTheEndOfTheFile) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", {7, 8});
  auto file = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(file);
  std::uint8_t bytes[4] = {};
  EXPECT_EQ(*file->readAt(1, bytes), 1u);
  EXPECT_EQ(*file->readAt(10, bytes), 0u);
}

// Each refusal is told by its kind: nothing is created, a pipe never blocks the open, and a
// link that leads out of the directory is refused even when its target is a regular file.
TEST(NationFile, NeverCreatesOrOpensWhatIsNotARegularFileInsideTheDirectory) {
  TemporaryGameDirectory game;
  std::filesystem::create_directory("OBBR");
  ASSERT_EQ(mkfifo("OBMA", 0600), 0);
  std::filesystem::create_symlink("/dev/null", "OBJA");
  std::filesystem::create_symlink("nowhere", "OBUS");
  std::filesystem::create_directory(game.path() / "inside");
  game.writeFile("inside/tool.sh", {1});
  std::filesystem::create_symlink("../tool.sh", "inside/up");
  std::filesystem::create_symlink((game.path() / "inside/tool.sh").string(), "absolute");
  struct Case {
    const char* name;
    FileError error;
  };
  const Case cases[] = {
      {"OBPZ", {FileErrorKind::Missing, 0}},         {"OBBR", {FileErrorKind::NotRegular, 0}},
      {"OBMA", {FileErrorKind::NotRegular, 0}},      {"OBJA", {FileErrorKind::LinkOutside, 0}},
      {"OBUS", {FileErrorKind::Missing, 0}},         {"inside/up", {FileErrorKind::LinkOutside, 0}},
      {"absolute", {FileErrorKind::LinkOutside, 0}},
  };
  for (const Case& c : cases) {
    for (bool writing : {true, false}) {
      auto file =
          writing ? NationFile::openExisting(c.name) : NationFile::openExistingForReading(c.name);
      ASSERT_FALSE(file) << c.name;
      EXPECT_EQ(file.error(), c.error) << c.name << " " << file.error().text();
    }
  }
  EXPECT_FALSE(std::filesystem::exists("OBPZ"));
  EXPECT_EQ((FileError{FileErrorKind::LinkOutside, 0}.text()), "a link out of the game directory");
  EXPECT_EQ((FileError{FileErrorKind::NotRegular, 0}.text()), "not a regular file");
  EXPECT_EQ(FileError::system(EACCES).text(), "Permission denied");
}

// A link that stays inside the directory is the file it leads to, known by its identity.
TEST(NationFile, ALinkInsideTheDirectoryIsTheFileItLeadsTo) {
  TemporaryGameDirectory game;
  std::filesystem::create_directory(game.path() / "data");
  game.writeFile("data/pz", {1, 2});
  std::filesystem::create_symlink("data/pz", "OBPZ");
  std::filesystem::create_symlink("OBPZ", "OBBR");
  auto linked = NationFile::openExisting("OBBR");
  auto real = NationFile::openExisting("data/pz");
  ASSERT_TRUE(linked);
  ASSERT_TRUE(real);
  EXPECT_EQ(linked->identity(), real->identity());
  EXPECT_EQ(linked->sizeWhenOpened(), 2);
}

// The journal's file is made with its folders, appended to, and cut down in place.
TEST(JournalFile, IsMadeAppendedToAndReplaced) {
  TemporaryGameDirectory folder;
  std::string path = (folder.path() / "state/weapon-editor/game.journal").string();
  {
    auto journal = JournalFile::openOrCreate(path);
    ASSERT_TRUE(journal) << journal.error().text();
    const std::uint8_t first[3] = {1, 2, 3};
    const std::uint8_t second[2] = {4, 5};
    EXPECT_TRUE(journal->append(first));
    EXPECT_TRUE(journal->append(second));
    EXPECT_TRUE(journal->sync());
    EXPECT_EQ(*journal->readAll(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  }
  auto again = JournalFile::openOrCreate(path);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->readAll()->size(), 5u);
  const std::uint8_t kept[1] = {9};
  EXPECT_TRUE(again->replaceWith(kept));
  const std::uint8_t more[1] = {8};
  EXPECT_TRUE(again->append(more));
  EXPECT_EQ(*again->readAll(), (std::vector<std::uint8_t>{9, 8}));
  EXPECT_EQ(std::filesystem::status(folder.path() / "state/weapon-editor").permissions(),
            std::filesystem::perms::owner_all);
}

TEST(JournalFile, ItsFolderFollowsTheStateHome) {
  const char* state = getenv("XDG_STATE_HOME");
  std::string saved = state != nullptr ? state : "";
  setenv("XDG_STATE_HOME", "/somewhere/state", 1);
  EXPECT_EQ(journalFolder(), "/somewhere/state/weapon-editor");
  setenv("XDG_STATE_HOME", "relative", 1);
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    EXPECT_EQ(journalFolder(), std::string(home) + "/.local/state/weapon-editor");
  }
  if (state != nullptr) {
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }
}

// Even root, whom the system lets write anything, leaves a write-protected file alone.
TEST(NationFile, AReadOnlyFileIsPresentButCannotBeOpened) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", {1});
  std::filesystem::permissions("OBPZ", std::filesystem::perms::owner_read);
  EXPECT_TRUE(regularFileExists("OBPZ"));
  auto file = NationFile::openExisting("OBPZ");
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error(), FileError::system(EACCES));
  EXPECT_TRUE(NationFile::openExistingForReading("OBPZ"));
}

TEST(NationFile, OpeningNeverShortensTheFile) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", std::vector<std::uint8_t>(7000, 0x5A));
  { auto file = NationFile::openExisting("OBPZ"); }
  EXPECT_EQ(std::filesystem::file_size("OBPZ"), 7000u);
}

TEST(NationFile, ALinkToARegularFileCountsAsPresent) {
  TemporaryGameDirectory game;
  game.writeFile("real", {1});
  std::filesystem::create_symlink("real", "OBPZ");
  EXPECT_TRUE(regularFileExists("OBPZ"));
  EXPECT_TRUE(NationFile::openExisting("OBPZ"));
}

// The exact name first; otherwise the one entry that matches without regard to case; two such
// entries are named, and neither is taken.
TEST(NationFile, FindsANameThatDiffersOnlyInCase) {
  TemporaryGameDirectory game;
  game.writeFile("obpz", {1});
  game.writeFile("OBBR", {2});
  game.writeFile("obbr", {3});
  game.writeFile("Obma", {4});
  game.writeFile("obMA", {5});
  std::filesystem::create_directory(game.path() / "sub");
  game.writeFile("sub/Obja", {6});
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"OBPZ", "obpz", {}},         {"OBBR", "OBBR", {}}, {"OBMA", "", {"Obma", "obMA"}},
      {"sub/OBJA", "sub/Obja", {}}, {"OBUS", "", {}},
  };
  for (const Case& c : cases) {
    NationFileMatch match = findNationFile(c.name);
    EXPECT_EQ(match.path, c.path) << c.name;
    EXPECT_EQ(match.candidates, c.candidates) << c.name;
  }
  std::uint8_t byte = 0;
  auto lower = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(lower);
  EXPECT_EQ(*lower->readAt(0, {&byte, 1}), 1u);
  EXPECT_EQ(byte, 1);
  EXPECT_TRUE(regularFileExists("OBPZ"));
  EXPECT_FALSE(regularFileExists("OBMA"));
  EXPECT_FALSE(NationFile::openExistingForReading("OBMA"));
  // An edit goes into the file that is there; no file of the upper-case name is made.
  NationFileAccess files;
  auto written = files.open("OBPZ");
  ASSERT_TRUE(written);
  const std::uint8_t seven[1] = {7};
  EXPECT_TRUE(files.write(*written, 0, seven));
  EXPECT_TRUE(files.close(*written));
  EXPECT_EQ(game.readFile("obpz"), std::vector<std::uint8_t>{7});
  EXPECT_FALSE(std::filesystem::exists(game.path() / "OBPZ"));
}

// Only regular files are candidates: a directory or a FIFO of the exact name never hides the
// file in other case, and with no regular match it is named as no regular file.
TEST(NationFile, FindsOnlyRegularFiles) {
  TemporaryGameDirectory game;
  std::filesystem::create_directory(game.path() / "OBPZ");
  game.writeFile("obpz", {1});
  ASSERT_EQ(mkfifo("OBBR", 0600), 0);
  std::filesystem::create_directory(game.path() / "obma");
  game.writeFile("OBJA", {2});
  std::filesystem::create_directory(game.path() / "ObJa");
  game.writeFile("obus", {3});
  game.writeFile("Obus", {4});
  std::filesystem::create_directory(game.path() / "OBUS");
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::string> candidates;
    std::string irregular;
  };
  const Case cases[] = {
      {"OBPZ", "obpz", {}, ""},
      {"OBBR", "", {}, "OBBR"},
      {"OBMA", "", {}, "obma"},
      {"OBJA", "OBJA", {}, ""},
      {"OBUS", "", {"Obus", "obus"}, "OBUS"},
  };
  for (const Case& c : cases) {
    NationFileMatch match = findNationFile(c.name);
    EXPECT_EQ(match.path, c.path) << c.name;
    EXPECT_EQ(match.candidates, c.candidates) << c.name;
    EXPECT_EQ(match.irregular, c.irregular) << c.name;
  }
  EXPECT_TRUE(regularFileExists("OBPZ"));
  EXPECT_FALSE(regularFileExists("OBBR")) << "the editor counts a FIFO as absent";
  EXPECT_FALSE(regularFileExists("OBMA"));
}

// A link in another case is what it leads to: a regular file is found and opened, a folder is no
// regular file.
TEST(NationFile, ALinkInAnotherCaseIsWhatItLeadsTo) {
  TemporaryGameDirectory game;
  std::filesystem::create_directory(game.path() / "data");
  game.writeFile("data/pz", {9});
  std::filesystem::create_symlink("data/pz", "obpz");
  std::filesystem::create_symlink("data", "obbr");
  std::uint8_t byte = 0;
  auto opened = NationFile::openExisting("OBPZ");
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened->readAt(0, {&byte, 1}), 1u);
  EXPECT_EQ(byte, 9);
  auto folder = NationFile::openExisting("OBBR");
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, FileErrorKind::NotRegular);
  EXPECT_EQ(findNationFile("OBBR").irregular, "obbr");
}

}  // namespace
}  // namespace platform
