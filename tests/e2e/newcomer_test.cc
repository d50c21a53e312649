// The editor as a new user meets it on a terminal: Esc leaves every prompt with nothing written,
// a game that cannot be written is still shown and called read-only, a directory without nation
// files says so, and the warning of a refused edit goes with the next command. Every test
// compares the five nation files byte for byte with what they held before.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"
#include "support/layout.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

using testing_support::fileText;
using testing_support::NationGame;
using testing_support::storedName;

namespace fs = std::filesystem;

constexpr const char* OBMANotice = "Read-only: OBMA (Permission denied): edits cannot be written";
constexpr const char* NoFilesNotice =
    "No nation files here (OBPZ, OBBR, OBMA, OBJA, OBUS): nothing to show or edit";
constexpr std::size_t NameOfWeaponTwo = 30;

// An unprivileged user for the runs that must be refused a file; root is never refused one.

// Lets every user into the game directory; the named files may be read by all and written by
// none, the others read and written by all.
void writeProtect(const TempDirectory& directory, const std::vector<std::string>& names) {
  constexpr fs::perms readable =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms writable =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(directory.path(), fs::perms::all);
  for (const char* name : NationFileNames) {
    bool isProtected = std::find(names.begin(), names.end(), name) != names.end();
    fs::permissions(directory.path() / name, isProtected ? readable : readable | writable);
  }
}

// The weapon screen of a numbered weapon with a text on row 24.
std::vector<std::string> screenWithNotice(int weapon, const std::string& notice) {
  std::vector<std::string> rows = numberedWeaponScreen(weapon);
  rows[24] = notice;
  return rows;
}

// Starts the editor on the files already in its directory and passes the title.
::testing::AssertionResult passTitle(PtyTerminal& terminal) {
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (!terminal.waitFor([&] { return showsTitle(terminal); }) || !terminal.send(" ")) {
    return ::testing::AssertionFailure() << "no title:\n" << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

// Presses a command key and, once its "?" shows (the line read throws away keys typed before),
// types the text.
::testing::AssertionResult typeAtPrompt(PtyTerminal& terminal, std::string_view key,
                                        std::string_view text) {
  if (!terminal.send(key) || !terminal.waitForRowText(23, "?") || !terminal.send(text)) {
    return ::testing::AssertionFailure() << "no prompt for " << key << ":\n"
                                         << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

// Row 24 shows the text in the warning colours, blue on bright white, and is blank behind it.
::testing::AssertionResult noticeInWarningColours(const PtyTerminal& terminal,
                                                  const std::string& text) {
  for (int column = 0; column < terminal.columns(); ++column) {
    ScreenCell cell = terminal.cell(24, column);
    bool inText = column < static_cast<int>(text.size());
    if (cell.foreground != (inText ? 4 : 7) || cell.background != (inText ? 15 : 0)) {
      return ::testing::AssertionFailure() << "row 24, column " << column << " is "
                                           << cell.foreground << " on " << cell.background;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult quits(PtyTerminal& terminal) {
  if (!terminal.send("q")) return ::testing::AssertionFailure() << "cannot type q";
  ExitStatus status = terminal.waitExit();
  if (status != ExitStatus::exited(0)) return ::testing::AssertionFailure() << status;
  return terminalRestored(terminal);
}

// One way into a prompt and out of it with Esc; each step waits for the screen it should bring.
struct EscCase {
  const char* name;
  std::string key;    // the command
  std::string typed;  // at its "?"; Enter in it asks again, for a number
  bool fromList;      // the key is pressed at the first stop of the weapon list
  std::string escape = std::string(keys::Escape);  // sent in one write to leave the prompt
};

void PrintTo(const EscCase& c, std::ostream* out) {
  *out << c.name;
}

class EscTest : public ::testing::TestWithParam<EscCase> {};

// Weapon 2 is shown when the prompt opens; after Esc it is shown again, and Enter then does
// nothing, for the weapon screen has no command on it.
TEST_P(EscTest, EscLeavesThePromptWithEveryByteAsItWas) {
  const EscCase& c = GetParam();
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  const NationGame before = NationGame::of(terminal.gameDirectory().path());
  ASSERT_TRUE(terminal.send("n"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(2), WeaponScreenCursor));
  if (c.fromList) {
    ASSERT_TRUE(terminal.send("v"));
    ASSERT_TRUE(terminal.waitForRowText(22, "Press (s) to select")) << terminal.screenDump();
  }
  ASSERT_TRUE(typeAtPrompt(terminal, c.key, c.typed));
  ASSERT_TRUE(terminal.waitSettled());
  ASSERT_TRUE(terminal.send(c.escape));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(2), WeaponScreenCursor));
  ASSERT_TRUE(terminal.send(keys::Enter));
  ASSERT_TRUE(stillRunning(terminal));
  EXPECT_EQ(screenDifference(terminal, numberedWeaponScreen(2), WeaponScreenCursor), "");
  EXPECT_TRUE(quits(terminal));
  EXPECT_EQ(before.differences(terminal.gameDirectory().path()), "");
}

INSTANTIATE_TEST_SUITE_P(Prompts, EscTest,
                         ::testing::Values(EscCase{"EmptyName", "a", "", false},
                                           EscCase{"TypedName", "a", "Tiger", false},
                                           EscCase{"Value", "g", "12", false},
                                           EscCase{"ValueAskedAgain", "c", "x\r\r-5", false},
                                           EscCase{"WeaponNumber", "s", "7", false},
                                           EscCase{"WeaponNumberFromTheList", "s", "100", true},
                                           EscCase{"EscEscInOneWrite", "a", "", false, "\x1b\x1b"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EscTest, EnterOnAnEmptyNameStillStoresTheEmptyName) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  NationGame expected = NationGame::of(terminal.gameDirectory().path());
  ASSERT_TRUE(terminal.send("n"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(2), WeaponScreenCursor));
  ASSERT_TRUE(typeAtPrompt(terminal, "a", keys::Enter));
  std::vector<std::string> emptied = weaponScreen(2, "", numberedWeaponValues(2));
  emptied[3] = "(a)  Weapon Name:";
  ASSERT_TRUE(waitForScreen(terminal, emptied, WeaponScreenCursor));
  EXPECT_TRUE(quits(terminal));
  expected.expect(NameOfWeaponTwo, {0});
  EXPECT_EQ(expected.differences(terminal.gameDirectory().path()), "");
}

// vt220's Backspace sends ^H while the pty's erase character is 127: it still takes back a
// character at a prompt.
TEST(BackspaceTest, ControlHErasesAtTheNamePromptOfAVt220) {
  SessionOptions options = editorOptions();
  options.term = "vt220";
  PtyTerminal terminal(options);
  ASSERT_TRUE(startOnNumberedWeapons(terminal));
  NationGame expected = NationGame::of(terminal.gameDirectory().path());
  ASSERT_TRUE(terminal.send("n"));
  ASSERT_TRUE(waitForScreen(terminal, numberedWeaponScreen(2), WeaponScreenCursor));
  ASSERT_TRUE(typeAtPrompt(terminal, "a", "ABC\b\bX\r"));
  ASSERT_TRUE(
      waitForScreen(terminal, weaponScreen(2, "AX", numberedWeaponValues(2)), WeaponScreenCursor));
  EXPECT_TRUE(quits(terminal));
  expected.expect(NameOfWeaponTwo, storedName("AX"));
  EXPECT_EQ(expected.differences(terminal.gameDirectory().path()), "");
}

// A game whose files are write-protected, and the edit each file then takes.
struct ReadOnlyCase {
  const char* name;
  std::vector<std::string> writeProtected;
  const char* notice;   // from the start on
  const char* warning;  // after the edit
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadOnlyGameTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyGameTest, ItsWeaponsAreShownAndRow24SaysItIsReadOnly) {
  if (!canRunUnprivileged()) GTEST_SKIP() << "no setpriv to leave root";
  const ReadOnlyCase& c = GetParam();
  PtyTerminal terminal(unprivileged(editorOptions()));
  ASSERT_TRUE(writeNationFiles(terminal.gameDirectory(), numberedNationFile()));
  writeProtect(terminal.gameDirectory(), c.writeProtected);
  NationGame expected = NationGame::of(terminal.gameDirectory().path());
  ASSERT_TRUE(passTitle(terminal));
  ASSERT_TRUE(waitForScreen(terminal, screenWithNotice(1, c.notice), WeaponScreenCursor));
  EXPECT_TRUE(noticeInWarningColours(terminal, c.notice));
  // The edit reaches no file, since one of them cannot take it; the screen keeps the old range.
  ASSERT_TRUE(typeAtPrompt(terminal, "g", "90\r"));
  ASSERT_TRUE(waitForScreen(terminal, screenWithNotice(1, c.warning), WeaponScreenCursor));
  EXPECT_TRUE(noticeInWarningColours(terminal, c.warning));
  ASSERT_TRUE(terminal.send("n"));
  ASSERT_TRUE(waitForScreen(terminal, screenWithNotice(2, c.notice), WeaponScreenCursor));
  EXPECT_TRUE(quits(terminal));
  EXPECT_EQ(expected.differences(terminal.gameDirectory().path()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Games, ReadOnlyGameTest,
    ::testing::Values(ReadOnlyCase{"CopiedFromACD",
                                   {NationFileNames.begin(), NationFileNames.end()},
                                   "Read-only: OBPZ, OBBR, OBMA, OBJA, OBUS (Permission denied)",
                                   "Not written: OBPZ, OBBR, OBMA, OBJA, OBUS (Permission denied)"},
                      ReadOnlyCase{"OnlyOBPZ",
                                   {"OBPZ"},
                                   "Read-only: OBPZ (Permission denied): edits cannot be written",
                                   "Not written: OBPZ (Permission denied)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoNationFilesTest, TheWeaponScreenSaysThereAreNoneAndNothingIsMade) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(passTitle(terminal));
  ASSERT_TRUE(terminal.waitForText("Enter 'y' to continue or 'n' to quit"));
  ASSERT_TRUE(terminal.send("y"));
  ASSERT_TRUE(terminal.waitForRowText(24, NoFilesNotice)) << terminal.screenDump();
  EXPECT_TRUE(noticeInWarningColours(terminal, NoFilesNotice));
  EXPECT_EQ(terminal.rowText(9), "(g)  Range:              0");
  ASSERT_TRUE(typeAtPrompt(terminal, "g", "90\r"));
  ASSERT_TRUE(terminal.send("n"));
  ASSERT_TRUE(terminal.waitForRowText(2, "Weapon Number:           2"));
  ASSERT_TRUE(terminal.waitForRowText(24, NoFilesNotice)) << terminal.screenDump();
  EXPECT_TRUE(quits(terminal));
  EXPECT_TRUE(fs::is_empty(terminal.gameDirectory().path()));
}

TEST(WriteWarningTest, TheNextStepTakesItAway) {
  if (!canRunUnprivileged()) GTEST_SKIP() << "no setpriv to leave root";
  const std::string warning = "Not written: OBMA (Permission denied)";
  for (const char* step : {"n", "l"}) {
    PtyTerminal terminal(unprivileged(editorOptions()));
    ASSERT_TRUE(writeNationFiles(terminal.gameDirectory(), numberedNationFile()));
    writeProtect(terminal.gameDirectory(), {"OBMA"});
    NationGame expected = NationGame::of(terminal.gameDirectory().path());
    ASSERT_TRUE(passTitle(terminal));
    ASSERT_TRUE(waitForScreen(terminal, screenWithNotice(1, OBMANotice), WeaponScreenCursor));
    ASSERT_TRUE(terminal.send("n"));
    ASSERT_TRUE(waitForScreen(terminal, screenWithNotice(2, OBMANotice), WeaponScreenCursor));
    ASSERT_TRUE(typeAtPrompt(terminal, "a", "Tiger\r"));
    ASSERT_TRUE(waitForScreen(terminal, screenWithNotice(2, warning), WeaponScreenCursor));
    ASSERT_TRUE(terminal.send(step));
    int shown = std::string(step) == "n" ? 3 : 1;
    ASSERT_TRUE(waitForScreen(terminal, screenWithNotice(shown, OBMANotice), WeaponScreenCursor))
        << step;
    EXPECT_TRUE(quits(terminal));
    // No file took the edit, OBMA being write-protected.
    EXPECT_EQ(expected.differences(terminal.gameDirectory().path()), "") << step;
  }
}

}  // namespace
}  // namespace e2e
