// The end-to-end harness itself, run against small shell programs.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/plain_run.h"
#include "e2e/pty_terminal.h"

namespace e2e {
namespace {

// The script is one argument after -c, so it needs no quoting beyond the shell's own.
SessionOptions shell(const std::string& script) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script};
  return options;
}

TEST(PtyTerminalTest, ShowsTextColoursAndCursorAsATerminalWould) {
  PtyTerminal terminal(
      shell(R"(printf '\033[96;40mhi\033[0m \033[1;33;44mX\033[5;10Hend\342\224\214\303\244')"));
  ASSERT_TRUE(terminal.start());
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_EQ(terminal.rowText(0), "hi X");
  // The escape counts rows and columns from 1, the harness from 0: 5;10 is row 4, column 9. The
  // three letters fill columns 9 to 11, the two characters after them 12 and 13, which leaves the
  // cursor at 14.
  EXPECT_EQ(terminal.rowText(4), "         end\u250c\u00e4");
  EXPECT_EQ(terminal.cell(4, 12).character, U'\u250c');
  ScreenCell bright = terminal.cell(0, 0);
  EXPECT_EQ(bright.character, U'h');
  // Code 96 is a bright colour, 8 + 6 = 14; the 33 and 44 further on give the plain 3 and 4.
  EXPECT_EQ(bright.foreground, 14);
  EXPECT_EQ(bright.background, 0);
  EXPECT_FALSE(bright.bold);
  ScreenCell plain = terminal.cell(0, 2);
  EXPECT_EQ(plain.foreground, DefaultColour);
  EXPECT_EQ(plain.background, DefaultColour);
  ScreenCell bold = terminal.cell(0, 3);
  EXPECT_TRUE(bold.bold);
  EXPECT_EQ(bold.foreground, 3);
  EXPECT_EQ(bold.background, 4);
  EXPECT_EQ(terminal.cursor(), (ScreenPosition{4, 14}));
  // Counts raw bytes, not cells: 26 up to the X, 7 for the cursor move, 3 for the letters, then 3
  // and 2 for the UTF-8 characters.
  EXPECT_EQ(terminal.output().size(), 41u);
}

TEST(PtyTerminalTest, TracksTheCursorAndScreenModes) {
  // The sleep keeps the shell alive on the alternate screen until the signal ends it.
  PtyTerminal terminal(shell(R"(printf '\033[?1049h\033[?25lalt'; sleep 30)"));
  ASSERT_TRUE(terminal.start());
  ASSERT_TRUE(terminal.waitForText("alt"));
  EXPECT_TRUE(terminal.altScreenActive());
  EXPECT_FALSE(terminal.cursorVisible());
  terminal.signal(SIGTERM);
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGTERM));
}

TEST(PtyTerminalTest, LeavingTheAlternateScreenShowsTheFirstAgain) {
  // The erase happens on the alternate screen, so the text of the first one must survive it.
  PtyTerminal terminal(shell(R"(printf 'main\033[?1049h\033[2Jalt\033[?1049l\033[?25h')"));
  ASSERT_TRUE(terminal.start());
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_EQ(terminal.rowText(0), "main");
  EXPECT_FALSE(terminal.altScreenActive());
  EXPECT_TRUE(terminal.cursorVisible());
}

TEST(PtyTerminalTest, SendsKeysInCookedMode) {
  PtyTerminal terminal(shell(R"(read line; printf 'got:%s.' "$line")"));
  ASSERT_TRUE(terminal.start());
  ASSERT_TRUE(terminal.send("abc"));
  ASSERT_TRUE(terminal.send(keys::Enter));
  EXPECT_TRUE(terminal.waitForText("got:abc.")) << terminal.screenDump();
  // The echo of Enter moves the cursor down, so the program's answer starts on row 1.
  EXPECT_TRUE(terminal.waitForRowText(1, "got:abc."));
  EXPECT_EQ(terminal.rowText(0), "abc");  // the terminal's own echo
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

TEST(PtyTerminalTest, AnswersTheProgramsQueries) {
  // The cursor position report comes back as input: ESC [ 1 ; 1 R.
  PtyTerminal terminal(shell(R"(stty -echo -icanon min 1; printf '\033[6n';)"
                             R"(r=$(dd bs=1 count=6 2>/dev/null | od -An -tx1);)"
                             R"(printf 'reply:%s.' "$r")"));
  ASSERT_TRUE(terminal.start());
  EXPECT_TRUE(terminal.waitForText("reply: 1b 5b 31 3b 31 52.")) << terminal.screenDump();
}

TEST(PtyTerminalTest, StartsInAControlledEnvironmentInItsOwnDirectory) {
  // Set in the test's own process: the script prints "none" only if the variable is unset for the
  // program.
  setenv("E2E_HARNESS_LEAK", "leaked", 1);
  SessionOptions options =
      shell(R"(printf '%s|%s|%s|%s|' "$TERM" "$LANG" "$LC_ALL" "${E2E_HARNESS_LEAK-none}";)"
            R"([ "$PWD" = "$HOME" ] && [ -f nation ] && [ -t 0 ] && [ -t 1 ] && printf ok)");
  options.term = "linux";
  options.locale = "C";
  PtyTerminal terminal(options);
  // Written before the start, because the script looks for the file as soon as it runs.
  ASSERT_TRUE(terminal.gameDirectory().writeFile("nation", "data"));
  ASSERT_TRUE(terminal.start());
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_EQ(terminal.rowText(0), "linux|C|C|none|ok");
  unsetenv("E2E_HARNESS_LEAK");
}

TEST(PtyTerminalTest, RemembersTheModesItStartedWith) {
  struct Case {
    const char* script;
    bool same;
  };
  for (Case c : {Case{"true", true}, Case{"stty raw -echo", false},
                 Case{"saved=$(stty -g); stty raw -echo; stty $saved", true}}) {
    PtyTerminal terminal(shell(c.script));
    ASSERT_TRUE(terminal.start());
    EXPECT_TRUE(sameModes(terminal.startModes(), cookedModes()));
    EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
    // Compared after the exit, so what counts is the state the program left behind: the third
    // script changes the modes too, but puts them back.
    EXPECT_EQ(sameModes(terminal.startModes(), terminal.currentModes()), c.same)
        << c.script << ": " << modesDifference(terminal.startModes(), terminal.currentModes());
  }
}

TEST(PtyTerminalTest, ResizeReachesTheProgram) {
  PtyTerminal terminal(
      shell(R"(trap 'stty size; exit 0' WINCH; printf ready; while :; do sleep 0.05; done)"));
  ASSERT_TRUE(terminal.start());
  // The trap is in place once "ready" is printed; a resize before that would be ignored, and the
  // script would loop on. The short sleeps matter as well, since the shell runs a trap only
  // between commands.
  ASSERT_TRUE(terminal.waitForText("ready"));
  terminal.resize(30, 100);
  EXPECT_TRUE(terminal.waitForText("30 100")) << terminal.screenDump();
  EXPECT_EQ(terminal.rows(), 30);
  EXPECT_EQ(terminal.columns(), 100);
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
}

TEST(PtyTerminalTest, WaitsEndAtTheirTimeOut) {
  // The loop never prints the awaited text, never pauses for long and never ends, so each of the
  // three waits can end only by its limit.
  PtyTerminal terminal(shell("while :; do printf .; sleep 0.02; done"));
  ASSERT_TRUE(terminal.start());
  EXPECT_FALSE(terminal.waitForText("never", Milliseconds(200)));
  EXPECT_FALSE(terminal.waitSettled(Milliseconds(500), Milliseconds(300)));
  EXPECT_EQ(terminal.waitExit(Milliseconds(100)).kind, ExitStatus::Kind::Running);
}

TEST(PtyTerminalTest, SettlesOnceTheOutputStops) {
  // The sleep keeps the program running, so it is the silence that ends the wait and not an exit.
  PtyTerminal terminal(shell("printf done; sleep 30"));
  ASSERT_TRUE(terminal.start());
  EXPECT_TRUE(terminal.waitSettled(Milliseconds(100)));
  EXPECT_EQ(terminal.rowText(0), "done");
}

TEST(PtyTerminalTest, KillsAStillRunningProgramAtTheEnd) {
  // Declared outside the block, as the terminal must be destroyed before the process is looked
  // for.
  pid_t pid = -1;
  {
    PtyTerminal terminal(shell("sleep 30"));
    ASSERT_TRUE(terminal.start());
    pid = terminal.pid();
  }
  // Signal 0 is not delivered, it only checks that the process exists. A killed child that nobody
  // has waited for would still be found, so this also needs the child to be reaped.
  EXPECT_NE(kill(pid, 0), 0);
}

TEST(PlainRunTest, GivesStatusAndBothStreamsWithoutATerminal) {
  // "notty" is printed only if neither standard input nor standard output is a terminal.
  PlainRunResult result = runWithoutTerminal(
      shell("read line; echo out $line; [ -t 0 ] || [ -t 1 ] || echo notty >&2; exit 3"), "in\n");
  EXPECT_EQ(result.status, ExitStatus::exited(3));
  EXPECT_EQ(result.out, "out in\n");
  EXPECT_EQ(result.err, "notty\n");
}

TEST(PlainRunTest, KillsAProgramThatOutlivesItsTimeOut) {
  // With exec the sleep takes the shell's place, so no second process is left to outlive the kill.
  // The time-out shows as Running, not as the signal.
  PlainRunResult result = runWithoutTerminal(shell("exec sleep 30"), "", Milliseconds(200));
  EXPECT_EQ(result.status.kind, ExitStatus::Kind::Running);
}

}  // namespace
}  // namespace e2e
