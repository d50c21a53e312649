/*
 * Measures what the programs cost while they wait for a key. measureIdle collects all the started
 * programs in one list: an editor for each wait and file size, hexedit if there is one, and the
 * floor. Only then does watch read everyone's counters, sleep, and read them again. Each entry
 * points at the slot of the result that record fills with the differences, and one failure gives
 * up the whole measurement.
 */
#include "bench/idle_runs.h"

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "bench/game.h"
#include "bench/measure.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"

namespace bench {

namespace {

constexpr e2e::Milliseconds Settle{100};

// A program brought to one of its waits, and its counters as the window opened.
struct Waiting {
  std::unique_ptr<e2e::PtyTerminal> terminal;
  // Not owned: it points into the IdleFigures of measureIdle, which has to stay in place until
  // watch has returned.
  IdleFigure* figure = nullptr;
  ProcessCounters before;
  std::size_t bytesBefore = 0;
};

bool reachTitle(e2e::PtyTerminal& terminal, NationSize size, const std::string& missing) {
  return writeGame(terminal.gameDirectory(), size, missing) && terminal.start() &&
         terminal.waitFor([&] { return e2e::showsTitle(terminal); });
}

bool reachWait(e2e::PtyTerminal& terminal, Wait wait, NationSize size) {
  if (wait == Wait::Title) return reachTitle(terminal, size, "");
  // With OBUS left out, the key that ends the title leads to the question about continuing instead
  // of the weapon screen.
  if (wait == Wait::FileCheck) {
    return reachTitle(terminal, size, "OBUS") && terminal.waitSettled(Settle) &&
           terminal.send(" ") && terminal.waitForText("Enter 'y' to continue or 'n' to quit");
  }
  if (!startOnWeaponScreen(terminal, size)) return false;
  if (wait == Wait::ListPause) return terminal.send("v") && terminal.waitForRowText(22, ListPrompt);
  if (wait == Wait::LineInput) {
    return terminal.send("s") && terminal.waitForRowText(22, "Enter Weapon Number");
  }
  // Wait::WeaponScreen needs no further key.
  return true;
}

// Starts the editor and brings it to each of its waits on a size of nation files.
bool editorWaits(const std::string& editor, NationSize size,
                 std::array<IdleFigure, EditorWaits.size()>& figures,
                 std::vector<Waiting>& waiting) {
  // Every wait gets an editor process of its own, so that all can wait at once. The index ties the
  // wait to its figure, as both arrays are in the order of EditorWaits.
  for (std::size_t index = 0; index < EditorWaits.size(); ++index) {
    auto terminal = std::make_unique<e2e::PtyTerminal>(programOptions(editor));
    if (!reachWait(*terminal, EditorWaits[index], size)) {
      std::fprintf(stderr, "editor_bench: the editor did not reach %s (%s files):\n%s",
                   waitName(EditorWaits[index]), sizeName(size), terminal->screenDump().c_str());
      return false;
    }
    // The empty counters and the 0 are placeholders until watch opens the window.
    waiting.push_back({std::move(terminal), &figures[index], {}, 0});
  }
  return true;
}

bool peerWaits(const std::string& hexedit, const std::string& echo, IdleFigures& figures,
               std::vector<Waiting>& waiting) {
  // Without hexedit its figure keeps the -1 of its defaults, and the run goes on with the floor
  // alone.
  if (!hexedit.empty()) {
    auto terminal = std::make_unique<e2e::PtyTerminal>(hexeditOptions(hexedit));
    if (!startHexedit(*terminal)) return false;
    waiting.push_back({std::move(terminal), &figures.hexedit, {}, 0});
  }
  auto terminal = std::make_unique<e2e::PtyTerminal>(programOptions(echo));
  if (!startFloor(*terminal)) return false;
  waiting.push_back({std::move(terminal), &figures.floor, {}, 0});
  return true;
}

// What the program did between its counters at the window's opening and `after`, and the
// output it sent meanwhile.
bool record(Waiting& program, const ProcessCounters& after) {
  // A counter of -1 means that it could not be read, and a difference taken from it would look
  // like a real figure.
  if (after.ticks < 0 || after.contextSwitches < 0) return false;
  // Lets output from the window arrive before its size is compared. The closing counters are
  // already taken, so this wait adds nothing to them.
  program.terminal->waitSettled(Settle);
  program.figure->ticks = after.ticks - program.before.ticks;
  program.figure->wakeUps = after.contextSwitches - program.before.contextSwitches;
  program.figure->bytes =
      static_cast<long long>(program.terminal->output().size() - program.bytesBefore);
  return true;
}

// Opens the window once every program has settled, and closes it after IdleTime.
bool watch(std::vector<Waiting>& waiting) {
  // Settling comes in a loop of its own because it takes time: done between two readings, it would
  // open the first program's window well before the last one's.
  for (Waiting& program : waiting) program.terminal->waitSettled(Settle);
  for (Waiting& program : waiting) {
    program.before = readCounters(program.terminal->pid());
    program.bytesBefore = program.terminal->output().size();
  }
  std::this_thread::sleep_for(IdleTime);
  std::vector<ProcessCounters> after;
  // All closing counters are read before any record call, since record waits for output. With
  // twelve programs and a settle time of 100 ms, the last window could otherwise run over a second
  // longer than the first.
  for (Waiting& program : waiting) after.push_back(readCounters(program.terminal->pid()));
  for (std::size_t index = 0; index < waiting.size(); ++index) {
    if (!record(waiting[index], after[index])) return false;
  }
  return true;
}

}  // namespace

const char* waitName(Wait wait) {
  switch (wait) {
    case Wait::Title:
      return "the title";
    case Wait::WeaponScreen:
      return "the weapon screen";
    case Wait::ListPause:
      return "a list stop";
    case Wait::FileCheck:
      return "the file check";
    case Wait::LineInput:
      return "a number prompt";
  }
  return "?";
}

std::optional<IdleFigures> measureIdle(const std::string& editor, const std::string& hexedit,
                                       const std::string& echo) {
  IdleFigures figures;
  std::vector<Waiting> waiting;
  // The editors of both sizes stay up while the later programs start, and the first failure skips
  // the rest, so watch runs only with every program at its wait.
  if (!editorWaits(editor, NationSize::Small, figures.small, waiting) ||
      !editorWaits(editor, NationSize::Large, figures.large, waiting) ||
      !peerWaits(hexedit, echo, figures, waiting) || !watch(waiting)) {
    return std::nullopt;
  }
  return figures;
}

}  // namespace bench
