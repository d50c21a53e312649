/*
 * Drives the editor on each size of game, hexedit and the floor program through matching steps in
 * pseudo-terminals, and fills AllFigures with the results. Start-ups are measured first; then one
 * set of sessions goes through n steps, the list, edits, redraws and finally bursts. A phase gives
 * each program that takes part a walk, runs the walks side by side and summarizes their frames.
 * The sessions keep their state between phases, so a phase has to leave a program where the next
 * expects it. The first failure ends the run with false, and figures may then be partly filled.
 */
#include "bench/runs.h"

#include <array>
#include <cstdio>
#include <memory>

#include "bench/game.h"
#include "bench/startups.h"
#include "bench/walks.h"

namespace bench {

namespace {

constexpr int NextRounds = 2 * LastWeapon;  // twice round the table, back to weapon 1
// A multiple of the cycle, so the walk ends with a return from the list and the edits that follow
// start on the weapon screen.
constexpr int ListRounds = 15 * walks::ListCycle;
constexpr int EditRounds = 100;
constexpr int RedrawRounds = 10;
constexpr int HexeditRowCycle = 200;
constexpr int HexeditPageCycle = 30;
constexpr int EditorBurst = 500;
constexpr int ListBurst = 10 * walks::ListCycle;
constexpr int EditBurst = 100;
constexpr int HexeditBurst = 200;
// Whole cycles bring hexedit back to its first byte, where the burst of row steps then starts.
constexpr int HexeditPageBurst = 4 * HexeditPageCycle;
constexpr int FloorBurst = 200;
// One step in each cycle is the return to the weapon and not a page, so CPU per page is divided by
// one less than the cycle.
constexpr double PagesPerListCycle = walks::ListCycle - 1;

using StepOf = Step (*)(e2e::PtyTerminal&, int);
using Terminal = std::unique_ptr<e2e::PtyTerminal>;

// The programs, each on its main screen: the editor by NationSize, hexedit and the floor.
struct Sessions {
  std::array<Terminal, AllSizes.size()> editors;
  Terminal hexedit, floor;
};

// The walk keeps a pointer and a reference to the terminal, which must therefore outlive it. Its
// list of frames starts empty.
Walk walkOf(e2e::PtyTerminal& terminal, StepOf step) {
  return Walk{&terminal, [&terminal, step](int i) { return step(terminal, i); }, {}};
}

// The walks of one kind of step: the editor's on every game, and hexedit's and the floor's if
// they take part.
struct Phase {
  std::array<Walk, AllSizes.size()> editors;
  Walk hexedit, floor;
};

// Runs the walks side by side; a null step leaves that program out.
bool runPhase(Sessions& sessions, StepOf editor, StepOf hexedit, StepOf floor, int rounds,
              Phase& phase) {
  // These pointers lead into `phase`, which must stay in place until interleave returns; the
  // frames are then read from there.
  std::vector<Walk*> all;
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    phase.editors[index] = walkOf(*sessions.editors[index], editor);
    all.push_back(&phase.editors[index]);
  }
  // The session is null when hexedit was not given, so both the step and the session are tested.
  if (hexedit != nullptr && sessions.hexedit) {
    phase.hexedit = walkOf(*sessions.hexedit, hexedit);
    all.push_back(&phase.hexedit);
  }
  if (floor != nullptr) {
    phase.floor = walkOf(*sessions.floor, floor);
    all.push_back(&phase.floor);
  }
  return interleave(all, rounds);
}

bool open(Sessions& sessions, const std::string& editor, const std::string& hexedit,
          const std::string& echo) {
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    sessions.editors[index] = std::make_unique<e2e::PtyTerminal>(programOptions(editor));
    if (!startOnWeaponScreen(*sessions.editors[index], AllSizes[index])) return false;
  }
  sessions.floor = std::make_unique<e2e::PtyTerminal>(programOptions(echo));
  if (!startFloor(*sessions.floor)) return false;
  // No path to hexedit is not a failure: its session stays null and the later phases pass it by.
  if (hexedit.empty()) return true;
  sessions.hexedit = std::make_unique<e2e::PtyTerminal>(hexeditOptions(hexedit));
  return startHexedit(*sessions.hexedit);
}

void takeList(const std::vector<Frame>& frames, EditorFigures& e) {
  // The place of a frame in its cycle tells its kind: 0 is the first page, the last is the return,
  // those between are page turns. In a cycle of 5, frames 1 to 3 would be turns and 4 the return.
  // This holds because the walk starts at step 0.
  auto stop = [](std::size_t i) { return static_cast<int>(i % walks::ListCycle); };
  e.listFirst = summarizeWhere(frames, [&](std::size_t i) { return stop(i) == 0; });
  e.listTurn = summarizeWhere(
      frames, [&](std::size_t i) { return stop(i) > 0 && stop(i) < walks::ListCycle - 1; });
  e.listReturn =
      summarizeWhere(frames, [&](std::size_t i) { return stop(i) == walks::ListCycle - 1; });
  e.listPageCpu = trimmedCpu(frames, walks::ListCycle) / PagesPerListCycle;
}

// Takes hexedit's steps from step `from` on to the end of their cycle, back to the first byte,
// unmeasured.
bool hexeditHome(Sessions& sessions, StepOf walk, int from, int cycle) {
  if (!sessions.hexedit) return true;
  // Numbering goes on where the phase stopped: from step 120 in a cycle of 200 it takes steps 120
  // to 199. A phase that ended on a whole cycle needs none.
  for (int i = from; i % cycle != 0; ++i) {
    Step step = walk(*sessions.hexedit, i);
    if (!step.act() || !sessions.hexedit->waitFor(step.done)) return false;
  }
  return sessions.hexedit->waitSettled(QuietGap);
}

bool steps(Sessions& sessions, AllFigures& f) {
  Phase next;
  if (!runPhase(sessions, walks::next, walks::hexeditRow, walks::echo, NextRounds, next)) {
    return false;
  }
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    f.editors[index].next = summarize(next.editors[index].frames);
  }
  // The summary is stored only if measurePrograms has created hexedit's figures, which it does
  // when a path was given.
  if (f.hexedit) f.hexedit->rowStep = summarize(next.hexedit.frames);
  f.floor.rowStep = summarize(next.floor.frames);
  return hexeditHome(sessions, walks::hexeditRow, NextRounds, HexeditRowCycle);
}

bool list(Sessions& sessions, AllFigures& f) {
  Phase phase;
  // The floor has no step for a page, so it is left out of this phase.
  if (!runPhase(sessions, walks::list, walks::hexeditPage, nullptr, ListRounds, phase)) {
    return false;
  }
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    takeList(phase.editors[index].frames, f.editors[index]);
  }
  if (!f.hexedit) return true;
  f.hexedit->pageStep = summarize(phase.hexedit.frames);
  return hexeditHome(sessions, walks::hexeditPage, ListRounds, HexeditPageCycle);
}

void takeEdit(const std::vector<Frame>& frames, EditorFigures& e) {
  // Steps come in pairs: the even ones are g up to its prompt, the odd ones the value and Enter.
  // The CPU is therefore taken over groups of two.
  e.editPrompt = summarizeWhere(frames, [](std::size_t i) { return i % 2 == 0; });
  e.edit = summarizeWhere(frames, [](std::size_t i) { return i % 2 == 1; });
  e.editCpu = trimmedCpu(frames, 2);
}

// A resize counts as done when weapon 1 is shown, so the phases before it must have left the
// editor there. hexedit's counterpart likewise expects the first byte.
Step editorResize(e2e::PtyTerminal& terminal, int i) {
  return walks::resize(terminal, i, [&terminal] { return showsWeapon(terminal, 1); });
}

Step hexeditResize(e2e::PtyTerminal& terminal, int i) {
  return walks::resize(terminal, i, [&terminal] { return hexeditAt(terminal, 0); });
}

bool editAndRedraw(Sessions& sessions, AllFigures& f) {
  Phase edit, redraw;
  // The order matters: a failed edit phase stops here, before the windows are resized.
  if (!runPhase(sessions, walks::edit, nullptr, nullptr, EditRounds, edit) ||
      !runPhase(sessions, editorResize, hexeditResize, nullptr, RedrawRounds, redraw)) {
    return false;
  }
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    takeEdit(edit.editors[index].frames, f.editors[index]);
    f.editors[index].redraw = summarize(redraw.editors[index].frames);
  }
  if (f.hexedit) f.hexedit->redraw = summarize(redraw.hexedit.frames);
  return true;
}

// The CPU of `count` steps back to back, divided by `per`.
bool burst(e2e::PtyTerminal& terminal, StepOf step, int count, double per, double& microseconds) {
  std::optional<double> cpu =
      burstCpu(terminal, count, [&terminal, step](int i) { return step(terminal, i); });
  // Multiplying by `count` turns the mean per step into a total, which `per` then divides. For
  // edits, 100 steps over 50 edits make a mean of 12 us per step into 24 per edit. On failure the
  // figure is left as it was.
  if (cpu) microseconds = *cpu * count / per;
  return cpu.has_value();
}

// Edits and list walks first: both start on weapon 1, where the n steps leave the editor only
// after a whole round of the table.
bool editorBursts(e2e::PtyTerminal& terminal, EditorFigures& e) {
  // The chain stops at the first burst that fails. The divisors differ in kind: edits are half the
  // steps, list pages leave out the returns, and n steps count one by one.
  bool done = burst(terminal, walks::edit, EditBurst, EditBurst / 2.0, e.burstEditCpu) &&
              burst(terminal, walks::list, ListBurst,
                    ListBurst / walks::ListCycle * PagesPerListCycle, e.burstListPageCpu) &&
              burst(terminal, walks::next, EditorBurst, EditorBurst, e.burstNextCpu);
  return done;
}

bool bursts(Sessions& sessions, AllFigures& f) {
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    if (!editorBursts(*sessions.editors[index], f.editors[index])) return false;
  }
  bool done = burst(*sessions.floor, walks::echo, FloorBurst, FloorBurst, f.floor.burstRowCpu);
  // Without hexedit the bursts are complete once the floor's is done.
  if (!done || !f.hexedit) return done;
  return burst(*sessions.hexedit, walks::hexeditPage, HexeditPageBurst, HexeditPageBurst,
               f.hexedit->burstPageCpu) &&
         burst(*sessions.hexedit, walks::hexeditRow, HexeditBurst, HexeditBurst,
               f.hexedit->burstRowCpu);
}

}  // namespace

bool measurePrograms(const std::string& editor, const std::string& hexedit, const std::string& echo,
                     AllFigures& figures) {
  // Set before any measuring, because the later phases test this optional to decide whether to
  // store hexedit's figures.
  if (!hexedit.empty()) figures.hexedit = PeerFigures{};
  if (!measureStartups(editor, hexedit, echo, figures)) return false;
  // The sessions are created after the start-ups, so these long-running programs are not yet there
  // while start-up is timed.
  Sessions sessions;
  std::fprintf(stderr, "editor_bench: steps, the list, edits and redraws, side by side\n");
  if (!open(sessions, editor, hexedit, echo) || !steps(sessions, figures) ||
      !list(sessions, figures) || !editAndRedraw(sessions, figures)) {
    return false;
  }
  // Each load is read right after the part it belongs to, so that printed ratios can be judged by
  // how busy the machine was.
  figures.loads.steps = loadAverage();
  if (!bursts(sessions, figures)) return false;
  figures.loads.bursts = loadAverage();
  return true;
}

}  // namespace bench
