// Signals at the editor: SIGKILL in the middle of an edit leaves each nation file with the old or
// the new bytes of the field, and the next start of weapon-table makes all five agree; a resize, a
// stop and a continue at any wait leave the screen as it was; a hang-up ends the editor with the
// terminal restored and no file damaged.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "e2e/table_game.h"
#include "e2e/title_screen.h"
#include "faults/nation_game.h"
#include "support/default_actions.h"

namespace e2e {
namespace {

using faults::NationGame;

// The order in which the editor writes an edit into the nation files.
constexpr std::array<const char*, 5> WriteOrder = {"OBPZ", "OBBR", "OBMA", "OBJA", "OBUS"};

constexpr int RandomKills = 40;

// How many files took an edit that was cut short: each file must hold either its old bytes or
// the new ones at the field, and nothing else changed; the files that took it must be the first
// ones in the order of the writes. Takes those into the model; -1 when the files break the rule.
int takenUpTo(NationGame& game, const TempDirectory& directory, int offset,
              const std::string& bytes) {
  int taken = 0;
  while (taken <= static_cast<int>(WriteOrder.size())) {
    NationGame expected = game;
    for (int file = 0; file < taken; ++file) expected.take(offset, bytes, {WriteOrder[file]});
    if (expected.differences(directory).empty()) {
      game = expected;
      return taken;
    }
    ++taken;
  }
  return -1;
}

// After a kill: weapon-table, started on the game, completes the change that was cut short, so
// that all five files agree on the old bytes or the new ones, and says so when it had to.
::testing::AssertionResult completedByTheNextStart(NationGame& game, const TempDirectory& directory,
                                                   int offset, const std::string& bytes,
                                                   int taken) {
  PlainRunResult diff = runTool({"diff", directory.path().string()});
  int after = takenUpTo(game, directory, offset, bytes);
  // The test's files differ from one another by design: diff finds that (1), never a failure.
  bool ran = diff.status == ExitStatus::exited(0) || diff.status == ExitStatus::exited(1);
  if (!ran || (after != 0 && after != 5)) {
    return ::testing::AssertionFailure()
           << "the files still disagree (" << after << " took it): " << diff.out << diff.err;
  }
  bool torn = taken > 0 && taken < 5;
  if (torn && diff.err.find("was cut short") == std::string::npos) {
    return ::testing::AssertionFailure() << "nothing said of the change completed: " << diff.err;
  }
  return ::testing::AssertionSuccess();
}

// The interposer kills the editor before its n-th open, write, sync or close of a nation file
// or sync of the journal, for every n from the first after start-up to the first beyond the
// edit; the next start of weapon-table completes what the kill cut short.
TEST(SignalTest, AKillAtAnyFileOperationOfAnEditIsCompletedByTheNextStart) {
  const std::string name = "Kestrel";
  const int offset = faults::offsetOf(faults::Fields[0], 1);
  const std::string bytes = faults::editBytes(faults::Fields[0], name);
  std::set<int> takenCounts;
  int lastTaken = 0;
  for (int killAt = 2; killAt < 120; ++killAt) {
    SCOPED_TRACE("killed at file operation " + std::to_string(killAt));
    PtyTerminal terminal(faults::faultOptions("kill=" + std::to_string(killAt)));
    NationGame game;
    // A kill during the start-up's own look at the files comes before the edit.
    if (!faults::startOnWeaponScreen(terminal, game)) continue;
    NationGame after = game;
    after.take(offset, bytes);
    ASSERT_TRUE(faults::answerPrompt(terminal, 'a', name));
    // The redraw shows the edit only if the editor lived through it.
    bool lived = faults::waitForWeapon(terminal, after.weaponRows(1));
    if (!lived) {
      EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGKILL));
    }
    NationGame model = game;
    int taken = takenUpTo(model, terminal.gameDirectory(), offset, bytes);
    ASSERT_GE(taken, 0) << "a file torn";
    takenCounts.insert(taken);
    lastTaken = std::max(lastTaken, taken);
    if (lived) break;
    EXPECT_TRUE(completedByTheNextStart(game, terminal.gameDirectory(), offset, bytes, taken));
  }
  EXPECT_EQ(takenCounts, (std::set<int>{0, 1, 2, 3, 4, 5})) << "every point of the edit was met";
}

// The same for weapon-table: the interposer kills an import of a new name for weapon 1 before
// each of its file operations in turn, until one import lives through; the next start
// completes what each kill cut short.
TEST(SignalTest, AKillAtAnyFileOperationOfAnImportIsCompletedByTheNextStart) {
  const std::string name = "Kestrel";
  const int offset = faults::offsetOf(faults::Fields[0], 1);
  const std::string bytes = faults::editBytes(faults::Fields[0], name);
  TempDirectory work;
  const std::filesystem::path table = work.path() / "mod.csv";
  std::ofstream(table) << "number,weaponName\n1," << name << "\n";
  std::set<int> takenCounts;
  for (int killAt = 1; killAt < 120; ++killAt) {
    SCOPED_TRACE("killed at file operation " + std::to_string(killAt));
    TempDirectory directory;
    NationGame game;
    ASSERT_TRUE(game.writeInto(directory));
    SessionOptions options = faults::faultOptions("kill=" + std::to_string(killAt));
    options.program = toolPath();
    options.arguments = {"import", table.string(), directory.path().string()};
    PlainRunResult run = runWithoutTerminal(options);
    bool lived = run.status == ExitStatus::exited(0);
    if (!lived) {
      EXPECT_EQ(run.status, ExitStatus::signalled(SIGKILL)) << run.err;
    }
    NationGame model = game;
    int taken = takenUpTo(model, directory, offset, bytes);
    ASSERT_GE(taken, 0) << "a file torn";
    takenCounts.insert(taken);
    if (lived) break;
    EXPECT_TRUE(completedByTheNextStart(game, directory, offset, bytes, taken));
  }
  EXPECT_EQ(takenCounts, (std::set<int>{0, 1, 2, 3, 4, 5})) << "every point of the import was met";
}

// A random field of weapon 1 and an answer the editor accepts for it.
std::pair<char, std::string> randomEdit(std::mt19937& random) {
  const faults::Field& field = faults::Fields[random() % faults::Fields.size()];
  if (!field.isName) return {field.key, std::to_string(static_cast<int>(random() % 300))};
  std::string name(random() % 18, ' ');
  for (char& c : name) c = static_cast<char>('A' + random() % 26);
  return {field.key, name};
}

// Waits for a moment picked at random within `span`, spinning: a sleep would overshoot it.
void waitRandomly(std::mt19937& random, Clock::duration span) {
  auto ticks = static_cast<std::uint64_t>(std::max<Clock::rep>(span.count(), 1));
  Clock::time_point until = Clock::now() + Clock::duration(random() % ticks);
  while (Clock::now() < until) {
  }
}

// Each run lets one to three edits through and kills the editor during the next, at a moment
// within the time the last edit took from its Enter to its redraw, so that the kills spread
// over the writes however fast the machine is.
TEST(SignalTest, AKillAtARandomMomentOfAnEditIsCompletedByTheNextStart) {
  const unsigned seed = 7031;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (int run = 0; run < RandomKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    PtyTerminal terminal(editorOptions());
    NationGame game;
    ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
    Clock::duration editTime{};
    for (int edit = static_cast<int>(random() % 3) + 1; edit >= 0; --edit) {
      auto [key, text] = randomEdit(random);
      const faults::Field& field = *faults::fieldOfKey(key);
      const std::string bytes = faults::editBytes(field, text);
      const int offset = faults::offsetOf(field, 1);
      ASSERT_TRUE(faults::answerPrompt(terminal, key, text));
      Clock::time_point entered = Clock::now();
      if (edit > 0) {
        game.take(offset, bytes);
        ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(1)));
        editTime = Clock::now() - entered;
        continue;
      }
      waitRandomly(random, editTime);
      terminal.signal(SIGKILL);
      EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGKILL));
      NationGame model = game;
      int taken = takenUpTo(model, terminal.gameDirectory(), offset, bytes);
      EXPECT_GE(taken, 0) << key << text;
      EXPECT_TRUE(completedByTheNextStart(game, terminal.gameDirectory(), offset, bytes, taken))
          << key << text;
    }
  }
}

// What a person sees: every cell's character and colours, and the cursor.
struct Snapshot {
  std::vector<ScreenCell> cells;
  ScreenPosition cursor;
};

// A blank shows only its background (its foreground, in reverse video), so the foreground and
// bold of a blank that is not reversed may differ between two drawings of the same screen.
bool sameCell(const ScreenCell& a, const ScreenCell& b) {
  bool foregroundShows = a.character != U' ' || a.reverse;
  return a.character == b.character && a.background == b.background && a.blink == b.blink &&
         a.reverse == b.reverse &&
         (!foregroundShows || (a.foreground == b.foreground && a.bold == b.bold));
}

// The console's 25 x 80 cells at the top left, and the cursor.
Snapshot snapshot(const PtyTerminal& terminal) {
  Snapshot shot{{}, terminal.cursor()};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) shot.cells.push_back(terminal.cell(row, column));
  }
  return shot;
}

// Whether the terminal shows the snapshot, with blanks around it on a larger terminal.
bool shows(const PtyTerminal& terminal, const Snapshot& shot) {
  Snapshot now = snapshot(terminal);
  if (!(now.cursor == shot.cursor)) return false;
  for (std::size_t i = 0; i < shot.cells.size(); ++i) {
    if (!sameCell(now.cells[i], shot.cells[i])) return false;
  }
  for (int row = 0; row < terminal.rows(); ++row) {
    if (terminal.rowText(row).size() > (row < 25 ? 80u : 0u)) return false;
  }
  return true;
}

// Once the output past `mark` holds `written` (any output for "", none needed for nullptr), waits
// until the terminal shows the snapshot and still shows it once the output has settled.
::testing::AssertionResult comesBack(PtyTerminal& terminal, const Snapshot& shot, std::size_t mark,
                                     const char* written) {
  auto hasWritten = [&] {
    const std::string& output = terminal.output();
    return output.size() > mark && output.find(written, mark) != std::string::npos;
  };
  bool ok = (written == nullptr || terminal.waitFor(hasWritten)) &&
            terminal.waitFor([&] { return shows(terminal, shot); }) &&
            terminal.waitSettled(Milliseconds(100)) && shows(terminal, shot);
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen did not come back:\n"
                                       << terminal.screenDump();
}

// A wait of the editor: how to bring it there, a key that goes on from it and what then shows.
struct WaitCase {
  const char* name;
  std::function<::testing::AssertionResult(PtyTerminal&, NationGame&)> reach;
  const char* goOn;
  int row;
  const char* rowStart;
};

::testing::AssertionResult atTitle(PtyTerminal& terminal, NationGame& game) {
  if (!game.writeInto(terminal.gameDirectory()) || !terminal.start()) {
    return ::testing::AssertionFailure() << "cannot start";
  }
  if (terminal.waitFor([&] { return showsTitle(terminal); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no title:\n" << terminal.screenDump();
}

// The start-up check, with OBJA missing.
::testing::AssertionResult atFileCheck(PtyTerminal& terminal, NationGame& game) {
  game.forget("OBJA");
  if (!game.writeInto(terminal.gameDirectory()) || !terminal.start() ||
      !terminal.waitFor([&] { return showsTitle(terminal); }) || !terminal.send(" ") ||
      !terminal.waitForText("Enter 'y' to continue or 'n' to quit")) {
    return ::testing::AssertionFailure() << "no file check:\n" << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

// The weapon screen after an edit, which has been written when the wait begins.
::testing::AssertionResult atWeaponScreen(PtyTerminal& terminal, NationGame& game) {
  if (auto started = faults::startOnWeaponScreen(terminal, game); !started) return started;
  if (auto typed = faults::answerPrompt(terminal, 'g', "90"); !typed) return typed;
  game.take(faults::offsetOf(*faults::fieldOfKey('g'), 1), "\x5A");
  return faults::waitForWeapon(terminal, game.weaponRows(1));
}

::testing::AssertionResult atListPause(PtyTerminal& terminal, NationGame& game) {
  if (auto started = faults::startOnWeaponScreen(terminal, game); !started) return started;
  if (terminal.send("v") && terminal.waitForRowText(22, "Press (s) to select a weapon")) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no list:\n" << terminal.screenDump();
}

// A name edit with its line half typed.
::testing::AssertionResult atLineInput(PtyTerminal& terminal, NationGame& game) {
  if (auto started = faults::startOnWeaponScreen(terminal, game); !started) return started;
  if (terminal.send("a") && terminal.waitForRowText(23, "?") && terminal.send("Tig") &&
      terminal.waitForRowText(23, "?Tig")) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no line input:\n" << terminal.screenDump();
}

const std::vector<WaitCase>& waitCases() {
  static const std::vector<WaitCase> cases = {
      {"Title", atTitle, " ", 16, "(n)  Next Weapon"},
      {"FileCheck", atFileCheck, "y", 16, "(n)  Next Weapon"},
      {"WeaponScreen", atWeaponScreen, "n", 2, "Weapon Number:           2"},
      {"ListPause", atListPause, " ", 23, "Press (s) to select a weapon"},
      {"LineInput", atLineInput, "er\r", 3, "(a)  Weapon Name:     Tiger"},
  };
  return cases;
}

void PrintTo(const WaitCase& c, std::ostream* out) {
  *out << c.name;
}

// Waits until the condition holds, reading the output meanwhile in short turns, since the
// condition may not wait on output; false after the time-out.
bool pollUntil(PtyTerminal& terminal, const std::function<bool()>& condition) {
  Clock::time_point deadline = Clock::now() + DefaultTimeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    terminal.waitFor(condition, Milliseconds(5));
  }
  return true;
}

// Whether the process has stopped, as /proc tells.
bool stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t end = text.rfind(')');
  return end != std::string::npos && text.compare(end + 1, 3, " T ") == 0;
}

// Something that happens to the editor while it waits, and what it must write then (see
// comesBack).
struct Disturbance {
  const char* name;
  void (*apply)(PtyTerminal&);
  const char* written;
};

// What leaves the alternate screen, on which the editor shows its console, and enters it again.
constexpr const char* LeaveScreen = "\x1b[?1049l";
constexpr const char* EnterScreen = "\x1b[?1049h";

constexpr Disturbance Disturbances[] = {
    {"Winch", [](PtyTerminal& t) { t.signal(SIGWINCH); }, ""},
    {"Tstp", [](PtyTerminal& t) { t.signal(SIGTSTP); }, LeaveScreen},
    {"Cont", [](PtyTerminal& t) { t.signal(SIGCONT); }, nullptr},
    {"StopCont",
     [](PtyTerminal& t) {
       t.signal(SIGSTOP);
       pollUntil(t, [&] { return stopped(t.pid()); });
       t.signal(SIGCONT);
     },
     nullptr},
};

void PrintTo(const Disturbance& d, std::ostream* out) {
  *out << d.name;
}

class WaitSignalTest : public ::testing::TestWithParam<std::tuple<WaitCase, Disturbance>> {};

// The editor leads its own session here, so its process group counts as orphaned and the kernel
// drops the stop of a SIGTSTP: the editor gives the terminal back, goes on at once and takes the
// terminal again, and the screen must come back whole. StopTest stops it for real.
TEST_P(WaitSignalTest, LeavesTheScreenAsItWasAndTheWaitGoesOn) {
  const auto& [wait, disturbance] = GetParam();
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(wait.reach(terminal, game));
  ASSERT_TRUE(terminal.waitSettled(Milliseconds(100)));
  Snapshot before = snapshot(terminal);
  std::size_t mark = terminal.output().size();
  disturbance.apply(terminal);
  ASSERT_TRUE(comesBack(terminal, before, mark, disturbance.written));
  ASSERT_TRUE(terminal.send(wait.goOn));
  EXPECT_TRUE(terminal.waitForRowText(wait.row, wait.rowStart)) << terminal.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitSignalTest,
                         ::testing::Combine(::testing::ValuesIn(waitCases()),
                                            ::testing::ValuesIn(Disturbances)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

class WaitResizeTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitResizeTest, ALargerTerminalShowsTheSameScreenAtItsTopLeftAndBackAgain) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(GetParam().reach(terminal, game));
  ASSERT_TRUE(terminal.waitSettled(Milliseconds(100)));
  Snapshot before = snapshot(terminal);
  for (auto [rows, columns] : {std::pair{30, 100}, std::pair{25, 80}}) {
    std::size_t mark = terminal.output().size();
    terminal.resize(rows, columns);
    ASSERT_TRUE(comesBack(terminal, before, mark, "")) << rows << "x" << columns;
  }
  ASSERT_TRUE(terminal.send(GetParam().goOn));
  EXPECT_TRUE(terminal.waitForRowText(GetParam().row, GetParam().rowStart))
      << terminal.screenDump();
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitResizeTest, ::testing::ValuesIn(waitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class HangUpTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(HangUpTest, EndsByTheSignalWithTheTerminalRestoredAndNoFileDamaged) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(GetParam().reach(terminal, game));
  terminal.signal(SIGHUP);
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(SIGHUP));
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

INSTANTIATE_TEST_SUITE_P(Waits, HangUpTest, ::testing::ValuesIn(waitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The size notice, on a terminal one row short.
::testing::AssertionResult atSizeNotice(PtyTerminal& terminal, NationGame& game) {
  if (auto title = atTitle(terminal, game); !title) return title;
  terminal.resize(24, 80);
  if (terminal.waitForText("needs a terminal of at least 80x25")) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no size notice:\n" << terminal.screenDump();
}

// The list's own prompt for a weapon number.
::testing::AssertionResult atListSelect(PtyTerminal& terminal, NationGame& game) {
  if (auto list = atListPause(terminal, game); !list) return list;
  if (terminal.send("s") && terminal.waitForRowText(23, "?")) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no select prompt:\n" << terminal.screenDump();
}

struct EndingWait {
  const char* name;
  ::testing::AssertionResult (*reach)(PtyTerminal&, NationGame&);
};

constexpr EndingWait EndingWaits[] = {
    {"Title", atTitle},           {"FileCheck", atFileCheck},   {"WeaponScreen", atWeaponScreen},
    {"ListPause", atListPause},   {"ListSelect", atListSelect}, {"LineInput", atLineInput},
    {"SizeNotice", atSizeNotice},
};

void PrintTo(const EndingWait& wait, std::ostream* out) {
  *out << wait.name;
}

class EndingSignalAtWaitTest : public ::testing::TestWithParam<EndingWait> {};

// Every signal that ends a process by default (found by children taking each one) ends the
// editor by that signal at the wait, with the terminal's modes, screen and keypad as they were.
TEST_P(EndingSignalAtWaitTest, DiesByTheSignalWithTheTerminalRestoredAndNoFileDamaged) {
  const std::vector<int> endingSignals = test_support::signalsThatEndAChild();
  ASSERT_GT(endingSignals.size(), 40u);
  for (int signalNumber : endingSignals) {
    const char* name = sigabbrev_np(signalNumber);  // none for the real-time signals
    SCOPED_TRACE("signal " + std::to_string(signalNumber) + " " + (name != nullptr ? name : ""));
    PtyTerminal terminal(editorOptions());
    NationGame game;
    ASSERT_TRUE(GetParam().reach(terminal, game));
    terminal.signal(signalNumber);
    EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(signalNumber));
    EXPECT_TRUE(terminalRestored(terminal));
    EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, EndingSignalAtWaitTest, ::testing::ValuesIn(EndingWaits),
                         [](const auto& info) { return std::string(info.param.name); });

class EndingSignalAtWriteTest : public ::testing::TestWithParam<const char*> {};

// Every ending signal, sent by another process just before the write into one of the five files,
// waits until the edit is in all five: then the editor dies by it, the terminal restored.
TEST_P(EndingSignalAtWriteTest, WaitsUntilTheEditIsInEveryFile) {
  const std::vector<int> endingSignals = test_support::signalsThatEndAChild();
  ASSERT_GT(endingSignals.size(), 40u);
  for (int signalNumber : endingSignals) {
    SCOPED_TRACE("signal " + std::to_string(signalNumber));
    PtyTerminal terminal(
        faults::faultOptions(std::string(GetParam()) + ":signal=" + std::to_string(signalNumber)));
    NationGame game;
    ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
    ASSERT_TRUE(faults::answerPrompt(terminal, 'g', "90"));
    game.take(faults::offsetOf(*faults::fieldOfKey('g'), 1), "\x5A");
    EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(signalNumber)) << terminal.screenDump();
    EXPECT_TRUE(terminalRestored(terminal));
    EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Writes, EndingSignalAtWriteTest, ::testing::ValuesIn(WriteOrder),
                         [](const auto& info) { return std::string(info.param); });

// Signals ignored at start, as nohup leaves them, stay ignored at every wait; q still quits.
TEST(IgnoredSignalTest, SignalsIgnoredAtStartStayIgnored) {
  SessionOptions options = editorOptions();
  options.ignoredSignals = {SIGTERM, SIGINT, SIGQUIT, SIGHUP};
  PtyTerminal terminal(options);
  NationGame game;
  ASSERT_TRUE(atWeaponScreen(terminal, game));
  for (int signalNumber : options.ignoredSignals) {
    terminal.signal(signalNumber);
    ASSERT_TRUE(stillRunning(terminal)) << sigabbrev_np(signalNumber);
  }
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// The first child of a process, once it has one; -1 if none comes within the time-out.
pid_t childOf(PtyTerminal& terminal) {
  pid_t child = -1;
  std::string path = "/proc/" + std::to_string(terminal.pid()) + "/task/" +
                     std::to_string(terminal.pid()) + "/children";
  pollUntil(terminal, [&] {
    std::ifstream children(path);
    return static_cast<bool>(children >> child);
  });
  return child;
}

// How the editor is stopped: a stop signal from outside, or Ctrl+Z typed at the wait.
struct StopCase {
  const char* name;
  void (*stop)(PtyTerminal&, pid_t editor);
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

constexpr StopCase StopCases[] = {
    {"Tstp", [](PtyTerminal&, pid_t editor) { ::kill(editor, SIGTSTP); }},
    {"Ttin", [](PtyTerminal&, pid_t editor) { ::kill(editor, SIGTTIN); }},
    {"Ttou", [](PtyTerminal&, pid_t editor) { ::kill(editor, SIGTTOU); }},
    {"CtrlZ", [](PtyTerminal& terminal, pid_t) { terminal.send("\x1a"); }},
};

class StopTest : public ::testing::TestWithParam<StopCase> {};

// Under a shell with job control the editor's process group has a parent in the session, so a
// stop stops it for real, with the terminal given back, until the shell's fg continues it.
TEST_P(StopTest, AStopGivesTheTerminalBackAndTheContinueTakesItAgainWithTheScreenWhole) {
  SessionOptions options = editorOptions();
  options.program = "/bin/sh";
  options.arguments = {"-c", R"(set -m; "$0"; read line; fg)", EDITOR_PATH};
  PtyTerminal terminal(options);
  NationGame game;
  ASSERT_TRUE(atWeaponScreen(terminal, game));
  pid_t editor = childOf(terminal);
  ASSERT_GT(editor, 0);
  ASSERT_TRUE(terminal.waitSettled(Milliseconds(100)));
  Snapshot before = snapshot(terminal);
  GetParam().stop(terminal, editor);
  ASSERT_TRUE(pollUntil(terminal, [&] { return stopped(editor); }));
  ASSERT_TRUE(terminal.waitSettled(Milliseconds(100)));
  EXPECT_TRUE(terminalRestored(terminal)) << "while stopped";
  std::size_t mark = terminal.output().size();
  ASSERT_TRUE(terminal.send("\n"));
  ASSERT_TRUE(comesBack(terminal, before, mark, EnterScreen));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTest, ::testing::ValuesIn(StopCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
