// A bracketed paste: at a wait for a command it runs nothing; at a prompt it is typed into the
// line, its control characters dropped, and it never presses Enter.

#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

using faults::NationGame;

std::string pasted(const std::string& text) {
  return "\x1b[200~" + text + "\x1b[201~";
}

// Every command letter, digits and line ends: typed, they would move, open prompts and store.
const std::string CommandPaste = "nlsvdg90\r\n1\rq\x1b";

TEST(PasteTest, APasteAtTheWeaponScreenRunsNothing) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(terminal.send(pasted(CommandPaste)));
  ASSERT_TRUE(terminal.send("n"));
  ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(2)));
  EXPECT_TRUE(faults::quitRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

TEST(PasteTest, APasteAtTheTitleRunsNothing) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startAtTitle(terminal));
  ASSERT_TRUE(terminal.send(pasted(CommandPaste)));
  ASSERT_TRUE(terminal.waitSettled(Milliseconds(100)));
  EXPECT_TRUE(showsTitle(terminal)) << terminal.screenDump();
  ASSERT_TRUE(terminal.send(" "));
  ASSERT_TRUE(terminal.waitForRowText(2, "Weapon Number:           1")) << terminal.screenDump();
}

// The paste goes into the line as typed, without its line ends and Esc; the line stays open
// until Enter is typed.
TEST(PasteTest, APasteAtAPromptIsTypedIntoTheLine) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(terminal.send("a"));
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  ASSERT_TRUE(terminal.send(pasted("Ti\r\nger\x1b\t")));
  ASSERT_TRUE(terminal.waitForRowText(23, "?Tiger")) << terminal.screenDump();
  ASSERT_TRUE(terminal.waitSettled(Milliseconds(100)));
  EXPECT_EQ(terminal.rowText(23), "?Tiger");
  ASSERT_TRUE(terminal.send("\r"));
  EXPECT_TRUE(terminal.waitForRowText(3, "(a)  Weapon Name:     Tiger")) << terminal.screenDump();
  EXPECT_TRUE(faults::quitRestored(terminal));
}

}  // namespace
}  // namespace e2e
