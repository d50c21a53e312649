// What a terminal sends besides keys, and characters that share a code with a control key:
// terminal strings (OSC, DCS, APC, PM, SOS) and C1 controls run no command and put no letter
// into a name; a typed glyph of a control byte (♥ for 3) is that byte in the name and never the
// break key; with LC_ALL=C a name never takes a byte from 128 up. The five files are compared
// with the model after each run.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

using faults::NationGame;

// Each holds letters that are commands on the weapon screen (g edits the range, q quits, a the
// name, s selects, v lists).
const std::vector<std::string> TerminalStrings = {
    "\x1b]0;gq\x07",                     // a window title, ended by BEL
    "\x1bP1$r0;1m\x1b\\",                // a DECRQSS reply
    "\x1b_Ga=q,s=v\x1b\\",               // APC
    "\x1b^privacy: a q\x1b\\",           // PM
    "\x1bXsos: s q\x1b\\",               // SOS
    "\x1b]52;c;cXVpdCBub3c=\x07",        // a clipboard reply
    "\x1b]11;rgb:0000/0000/0000\x1b\\",  // a colour report
    "\xc2\x9b"
    "1;5q",  // C1 CSI in UTF-8 and a sequence nobody knows
    "\xc2\x9d"
    "0;gq\xc2\x9c",  // C1 OSC and C1 ST in UTF-8
    "\xc2\x90"
    "1$r0m\x1b\\",  // C1 DCS
};

// Long enough for the decoder to give up anything held, the escape wait being 100 ms.
constexpr Milliseconds PastTheEscapeWait{250};

TEST(HostileInputTest, TerminalStringsAtTheWeaponScreenRunNoCommand) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  auto shown = [](const std::string& string) { return string.substr(1); };
  ASSERT_TRUE(faults::sendsRunNoCommand(terminal, game, TerminalStrings, PastTheEscapeWait, shown));
  EXPECT_TRUE(faults::quitRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// A string that arrives while a name is typed leaves only the typed letters in the name.
TEST(HostileInputTest, TerminalStringsAtTheNamePromptReachNoName) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  const faults::Field& name = *faults::fieldOfKey('a');
  for (std::size_t i = 0; i < TerminalStrings.size(); ++i) {
    std::string typed = "Gun " + std::to_string(i);
    ASSERT_TRUE(
        faults::answerPrompt(terminal, 'a', "Gun" + TerminalStrings[i] + " " + std::to_string(i)));
    game.take(faults::offsetOf(name, 1), faults::editBytes(name, typed));
    ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(1))) << TerminalStrings[i];
  }
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// ♥ ☺ ♪ ⌂ ◘ are the glyphs of 3, 1, 13, 127 and 8: typed, they are those bytes in the name, and
// none of them ends the editor, ends the line or takes a character back.
TEST(HostileInputTest, TypedGlyphsOfControlBytesAreTheirBytes) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  const std::string heart = "\xe2\x99\xa5";
  ASSERT_TRUE(terminal.send(heart));  // at the weapon screen: no command, and no break
  ASSERT_TRUE(terminal.waitSettled(PastTheEscapeWait));
  ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(1)));
  const std::string glyphs = heart + "\xe2\x98\xba\xe2\x99\xaa\xe2\x8c\x82\xe2\x97\x98" + "A";
  ASSERT_TRUE(faults::answerPrompt(terminal, 'a', glyphs));
  const faults::Field& name = *faults::fieldOfKey('a');
  game.take(faults::offsetOf(name, 1), faults::editBytes(name,
                                                         "\x03\x01\r\x7f\x08"
                                                         "A"));
  EXPECT_TRUE(terminal.waitForRowText(3, "(a)  Weapon Name:     " + glyphs))
      << terminal.screenDump();
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
  // The Ctrl+C key itself is still the break key at a line read.
  ASSERT_TRUE(terminal.send("a"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  ASSERT_TRUE(terminal.send(keys::CtrlC));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGINT));
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// Over a slow link the bytes of one key can arrive apart: keypad 1 in application mode (ESC O q)
// with 50 ms between its bytes is still keypad 1, not Alt+O and q, which would quit.
TEST(HostileInputTest, AKeySplitByASlowLinkIsStillOneKey) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  for (const char* tail : {"q", "A"}) {  // keypad 1, and the Up key in application mode
    ASSERT_TRUE(terminal.send("\x1b"));
    std::this_thread::sleep_for(Milliseconds(50));
    ASSERT_TRUE(terminal.send("O"));
    std::this_thread::sleep_for(Milliseconds(50));
    ASSERT_TRUE(terminal.send(tail));
    ASSERT_TRUE(terminal.waitSettled(PastTheEscapeWait));
    ASSERT_TRUE(stillRunning(terminal)) << tail;
    ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(1))) << tail;
  }
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// With LC_ALL=C on a UTF-8 terminal, ü arrives as two bytes the locale has no character for:
// both are refused, and none of them is stored as a byte the user did not see.
TEST(HostileInputTest, InTheCLocaleBytesFrom128UpAreRefused) {
  PtyTerminal terminal(editorOptions("xterm-256color", "C"));
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(faults::answerPrompt(terminal, 'a',
                                   "Gesch\xc3\xbctz \xc3\x9b"
                                   "A\xfc"));
  const faults::Field& name = *faults::fieldOfKey('a');
  game.take(faults::offsetOf(name, 1), faults::editBytes(name, "Geschtz A"));
  ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(1)));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

}  // namespace
}  // namespace e2e
