// The editor's start on a terminal: the title screen, the key that ends it, quitting, and a
// terminal too small for the console.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"

namespace e2e {
namespace {

// Light cyan on black as each kind of terminal shows it; blanks are light grey on black.
struct TerminalKind {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold only
  // letters, digits or underscores.
  const char* name;
  const char* term;
  const char* locale;
  // What the test expects to find on the screen; unlike term and locale, it is not passed to the
  // editor.
  CellStyle text;
};

// Colour 7 lies within the eight basic colours, so one value serves every row of the table.
constexpr CellStyle LightGreyOnBlack{7, 0};

// Colour 14 lies outside 0 to 7, so the linux rows expect colour 6 with the third field set
// instead.
constexpr TerminalKind TerminalKinds[] = {
    {"Xterm256Utf8", "xterm-256color", "C.UTF-8", {14, 0}},
    {"Xterm256Ascii", "xterm-256color", "C", {14, 0}},
    {"Linux8Colours", "linux", "C.UTF-8", {6, 0, true}},
    {"Linux8ColoursAscii", "linux", "C", {6, 0, true}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TerminalKind. A failed case then prints its name instead of raw bytes.
void PrintTo(const TerminalKind& kind, std::ostream* out) {
  *out << kind.name;
}

// Matches one exact spelling: a row with a locale such as "en_US.UTF-8" would count as not UTF-8
// and be held to the ASCII check.
bool utf8(const TerminalKind& kind) {
  return std::string(kind.locale) == "C.UTF-8";
}

// The cast matters where char is signed: byte 0xE2 would be -30 there and pass as below 0x80,
// while as unsigned it is 226 and fails. Empty output passes.
bool onlyAscii(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

class TitleScreenTest : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(TitleScreenTest, ShowsTheTitleInLightCyanThenQuitsOnQ) {
  const TerminalKind& kind = GetParam();
  PtyTerminal terminal(editorOptions(kind.term, kind.locale));
  ASSERT_TRUE(startAtTitle(terminal));
  ASSERT_TRUE(terminal.waitSettled());
  EXPECT_EQ(titleDifference(terminal), "") << terminal.screenDump();
  EXPECT_EQ(titleStyleDifference(terminal, kind.text, LightGreyOnBlack), "");
  EXPECT_TRUE(terminal.cursorVisible());
  if (!utf8(kind)) {
    // Checked before any key is sent, so it covers the output up to the title and not the screens
    // after it.
    EXPECT_TRUE(onlyAscii(terminal.output()));
  }
  ASSERT_TRUE(terminal.send("x"));
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitleNoMore(terminal); }));
  // The title could also vanish because the editor ended, so this tells a finished title wait from
  // an early exit.
  ASSERT_TRUE(stillRunning(terminal));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TitleScreenTest, ::testing::ValuesIn(TerminalKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Every key ends the title wait and does nothing more: not even q quits there.
struct TitleKey {
  const char* name;
  std::string_view bytes;
};

// The arrow appears in two encodings. CtrlC is an ordinary key here, though it ends the editor
// while the size notice shows.
constexpr TitleKey TitleKeys[] = {
    {"Letter", "x"},
    {"UpperCaseLetter", "X"},
    {"ArrowUp", keys::Up},
    {"ApplicationArrowUp", keys::ApplicationUp},
    {"F1", keys::F1},
    {"Enter", keys::Enter},
    {"Escape", keys::Escape},
    {"CtrlC", keys::CtrlC},
    {"Q", "q"},
};

void PrintTo(const TitleKey& key, std::ostream* out) {
  *out << key.name;
}

class TitleKeyTest : public ::testing::TestWithParam<TitleKey> {};

// In the Q case the same byte is sent twice: the first must only end the title wait, and the
// second must quit with status 0.
TEST_P(TitleKeyTest, EndsTheTitleWaitAndIsConsumed) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startAtTitle(terminal));
  ASSERT_TRUE(terminal.send(GetParam().bytes));
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitleNoMore(terminal); }))
      << terminal.screenDump();
  ASSERT_TRUE(stillRunning(terminal));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKeyTest, ::testing::ValuesIn(TitleKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TitleWaitTest, AKeyTypedBeforeTheTitleEndsTheWait) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(writeNationFiles(terminal.gameDirectory()));
  ASSERT_TRUE(terminal.start());
  // Nothing waits between start() and this send, so the key can arrive before the title is drawn.
  ASSERT_TRUE(terminal.send("x"));
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitleNoMore(terminal); }))
      << terminal.screenDump();
  ASSERT_TRUE(stillRunning(terminal));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

// Looks for the needed size and the present one, columns first, so it only fits a terminal of 20
// rows and 70 columns.
bool showsSizeNotice(const PtyTerminal& terminal) {
  std::string screen = terminal.screenText();
  return screen.find("80x25") != std::string::npos && screen.find("70x20") != std::string::npos;
}

TEST(SmallTerminalTest, ShowsANoticeAndIgnoresOtherKeysUntilLargeEnough) {
  // Rows come before columns here and in resize(), the reverse of the notice: 20, 70 is shown as
  // 70x20.
  PtyTerminal terminal(editorOptions("xterm-256color", "C.UTF-8", 20, 70));
  ASSERT_TRUE(writeNationFiles(terminal.gameDirectory()));
  ASSERT_TRUE(terminal.start());
  ASSERT_TRUE(terminal.waitFor([&] { return showsSizeNotice(terminal); })) << terminal.screenDump();
  ASSERT_TRUE(terminal.send("x"));
  ASSERT_TRUE(terminal.send(keys::Up));
  ASSERT_TRUE(terminal.send(keys::Escape));
  ASSERT_TRUE(stillRunning(terminal));
  EXPECT_TRUE(showsSizeNotice(terminal)) << terminal.screenDump();
  terminal.resize(25, 80);
  // This also shows that the keys sent during the notice were dropped: one kept for later would
  // end the title wait, and the comparison below would fail.
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitle(terminal); })) << terminal.screenDump();
  ASSERT_TRUE(terminal.waitSettled());
  EXPECT_EQ(titleDifference(terminal), "") << terminal.screenDump();
  EXPECT_EQ(titleStyleDifference(terminal, {14, 0}, LightGreyOnBlack), "");
  ASSERT_TRUE(terminal.send("x"));
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitleNoMore(terminal); }));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
}

TEST(SmallTerminalTest, TheTitleComesBackUnchangedAfterAShrink) {
  PtyTerminal terminal(editorOptions());
  ASSERT_TRUE(startAtTitle(terminal));
  terminal.resize(20, 70);
  ASSERT_TRUE(terminal.waitFor([&] { return showsSizeNotice(terminal); })) << terminal.screenDump();
  terminal.resize(25, 80);
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitle(terminal); })) << terminal.screenDump();
  ASSERT_TRUE(terminal.waitSettled());
  EXPECT_EQ(titleStyleDifference(terminal, {14, 0}, LightGreyOnBlack), "");
  terminal.signal(SIGTERM);
  // Expects death by the signal itself, not an ordinary exit with a code such as 143.
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGTERM));
}

// 80x24, the size many terminals open with: the notice says how to get out, and q (as the quit)
// and Ctrl+C (as the break key) end the editor while it shows, with the terminal restored.
TEST(SmallTerminalTest, At80x24QAndCtrlCEndTheEditor) {
  struct Case {
    std::string_view key;
    ExitStatus status;
  };
  // Each key ends its editor, so each round starts a fresh terminal with its own game files.
  for (const Case& c :
       {Case{"q", ExitStatus::exited(0)}, Case{keys::CtrlC, ExitStatus::signalled(SIGINT)}}) {
    PtyTerminal terminal(editorOptions("", "C.UTF-8", 24, 80));
    ASSERT_TRUE(writeNationFiles(terminal.gameDirectory()));
    ASSERT_TRUE(terminal.start());
    ASSERT_TRUE(terminal.waitForText("80x24")) << terminal.screenDump();
    ASSERT_TRUE(terminal.waitForText("press q or Ctrl+C to quit")) << terminal.screenDump();
    // A key that must do nothing goes first; otherwise an editor that quits on any key would pass
    // the q case.
    ASSERT_TRUE(terminal.send("x"));
    ASSERT_TRUE(stillRunning(terminal));
    ASSERT_TRUE(terminal.send(c.key));
    EXPECT_EQ(terminal.waitExit(), c.status) << terminal.screenDump();
    EXPECT_TRUE(terminalRestored(terminal));
  }
}

}  // namespace
}  // namespace e2e
