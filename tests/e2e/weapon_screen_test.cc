// The weapon screen as a person sees it: on the demo game files, in its colours, with glyphs for
// every byte of a name, and the keys that end the run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/editor_session.h"
#include "e2e/plain_run.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"
#include "support/layout.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

using testing_support::fileText;

namespace fs = std::filesystem;

// Writes the demo game files into the directory with the companion tool.
::testing::AssertionResult writeDemoGame(const TempDirectory& directory) {
  SessionOptions options{WEAPON_TABLE_PATH, {"demo", directory.path().string()}};
  PlainRunResult result = runWithoutTerminal(options);
  if (result.status == ExitStatus::exited(0)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "weapon-table demo: " << result.status << " " << result.err;
}

// Starts the editor on the files already in its directory and passes the title.
::testing::AssertionResult passTitle(PtyTerminal& terminal) {
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  // The key is sent once the whole title stands with its cursor at rest, so that it answers the
  // title and not a half-drawn screen.
  if (!terminal.waitFor([&] { return showsTitle(terminal); })) {
    return ::testing::AssertionFailure() << "no title:\n" << terminal.screenDump();
  }
  terminal.send("x");
  if (terminal.waitFor([&] { return showsTitleNoMore(terminal); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the title stayed:\n" << terminal.screenDump();
}

TEST(WeaponScreenTest, WeaponOneOfTheDemoFilesInEveryCell) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(writeDemoGame(terminal.gameDirectory()));
  // The expected name and values come from the file before the editor starts, so they do not
  // depend on anything the editor does to it.
  std::string obpz = fileText(terminal.gameDirectory().path() / "OBPZ");
  std::string name = obpz.substr(15, 15);
  // A name that fills all 15 bytes has no zero; find then gives npos and substr keeps the whole
  // name.
  name = name.substr(0, name.find('\0'));
  WeaponValues values{};
  for (std::size_t place = 0; place < values.size(); ++place) {
    values[place] =
        static_cast<unsigned char>(obpz[offsetOf(testing_support::ValueFields[place], 1)]);
  }
  ASSERT_TRUE(passTitle(terminal));
  ASSERT_TRUE(waitForScreen(terminal, weaponScreen(1, name, values), WeaponScreenCursor));
  std::vector<std::string> rows = weaponScreen(1, name, values);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ScreenCell cell = terminal.cell(row, column);
      // A row's text may end before column 80, so its size is tested before the index. Blank cells
      // are skipped because their foreground colour cannot be seen. The rows themselves are
      // indexed without a test, so weaponScreen has to give at least 25 of them.
      bool text = column < static_cast<int>(rows[row].size()) && rows[row][column] != ' ';
      if (!text) continue;
      EXPECT_EQ(cell.foreground, 14) << row << "," << column;
      EXPECT_EQ(cell.background, 0) << row << "," << column;
    }
  }

  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
  // A second demo game serves as the reference: a run that only looks and quits must leave each
  // nation file byte for byte as it was. This needs the tool to write the same bytes each time,
  // and the comparison waits for the editor's exit so that a write on quitting would be noticed.
  TempDirectory fresh;
  ASSERT_TRUE(writeDemoGame(fresh));
  for (const char* file : NationFileNames) {
    EXPECT_EQ(fileText(terminal.gameDirectory().path() / file), fileText(fresh.path() / file))
        << file;
  }
}

TEST(WeaponScreenTest, NameBytesShowAsGlyphsAndNeverAsControlCodes) {
  PtyTerminal terminal(editorOptions());
  std::string bytes = zeroedNationFile();
  // The bytes are ESC, BEL, BS, TAB, LF, CR and the 8-bit CSI, in the order of the code page 437
  // glyphs below. There is no zero byte among them, which would cut the string short here.
  const std::string name = "\x1b\x07\x08\x09\x0a\x0d\x9b";
  bytes.replace(15, name.size(), name);
  ASSERT_TRUE(writeNationFiles(terminal.gameDirectory(), bytes));
  ASSERT_TRUE(passTitle(terminal));
  ASSERT_TRUE(terminal.waitForRowText(14, weaponScreen(1, "", {})[14])) << terminal.screenDump();
  const char32_t glyphs[] = {U'\u2190', U'\u2022', U'\u25D8', U'\u25CB',
                             U'\u25D9', U'\u266A', U'\u00A2'};
  for (int index = 0; index < 7; ++index) {
    // The name starts at column 22, so its seven glyphs take columns 22 to 28.
    EXPECT_EQ(terminal.cell(3, 22 + index).character, glyphs[index]) << index;
  }
  // A line feed or carriage return carried out as a control code could disturb the row below the
  // name, so that row must look as it does with an empty name.
  EXPECT_EQ(terminal.rowText(4), weaponScreen(1, "", {})[4]);
  // A bell leaves no mark on the screen, so the output itself is searched. The expected glyphs do
  // not set off the second search: in UTF-8 the cent sign is C2 A2, and none of the others
  // contains 9B.
  EXPECT_EQ(terminal.output().find('\x07'), std::string::npos) << "a bell reached the terminal";
  EXPECT_EQ(terminal.output().find('\x9b'), std::string::npos) << "an 8-bit CSI reached it";
  EXPECT_TRUE(stillRunning(terminal));
}

TEST(WeaponScreenTest, AltF10QuitsLikeQ) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(writeNationFiles(terminal.gameDirectory()));
  ASSERT_TRUE(passTitle(terminal));
  ASSERT_TRUE(terminal.waitForRowText(0, "Weapon Editor"));
  ASSERT_TRUE(terminal.send("NQ\x1b[21~"));  // upper case and plain F10 do nothing
  // Still running at this point shows that the exit below is owed to Alt+F10 and not to one of the
  // earlier keys.
  EXPECT_TRUE(stillRunning(terminal));
  // This is the F10 sequence with the modifier 3, which is Alt in xterm's key codes.
  ASSERT_TRUE(terminal.send("\x1b[21;3~"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
}

// Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody does
// here. An editor stuck in that way would not get to its question, and the wait for it would fail.
// The other four files are ordinary ones, so the pipe is the only thing to ask about.
TEST(WeaponScreenTest, AnOBPZThatIsAPipeDoesNotHangTheEditor) {
  PtyTerminal terminal(editorOptions());
  for (const char* file : {"OBBR", "OBMA", "OBJA", "OBUS"}) {
    ASSERT_TRUE(terminal.gameDirectory().writeFile(file, zeroedNationFile()));
  }
  ASSERT_EQ(mkfifo((terminal.gameDirectory().path() / "OBPZ").c_str(), 0600), 0);
  ASSERT_TRUE(passTitle(terminal));
  ASSERT_TRUE(terminal.waitForText("Enter 'y' to continue")) << terminal.screenDump();
  ASSERT_TRUE(terminal.send("y"));
  // After "y" the screen must be that of weapon 1 with an empty name and zero values, although
  // nothing was ever written into the pipe.
  ASSERT_TRUE(terminal.waitForRowText(14, weaponScreen(1, "", {})[14])) << terminal.screenDump();
  EXPECT_EQ(terminal.rowText(3), "(a)  Weapon Name:");
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

}  // namespace
}  // namespace e2e
