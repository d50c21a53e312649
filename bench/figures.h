#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "bench/flood.h"
#include "bench/idle_runs.h"
#include "bench/measure.h"

// Everything one benchmark run measures. CPU figures are in microseconds (schedstat): "from rest"
// with keys at least QuietGap apart, as a person types; "back to back" with each key sent as soon
// as the screen shows the one before.
namespace bench {

// The editor on one size of nation files.
struct EditorFigures {
  FrameSummary startup;     // start to the complete title frame
  FrameSummary next;        // n
  FrameSummary listFirst;   // v, the first page of the list
  FrameSummary listTurn;    // a key at a list stop, the next page
  FrameSummary listReturn;  // a key at the last stop, back to the weapon screen
  FrameSummary editPrompt;  // g, to its prompt
  FrameSummary edit;        // the value and Enter, to the redrawn weapon screen
  FrameSummary redraw;      // the whole weapon screen, after a change of size
  double listPageCpu = 0;   // from rest, a whole walk through the list per page
  double editCpu = 0;       // from rest, g and the value with Enter together
  double burstNextCpu = 0;
  double burstListPageCpu = 0;
  double burstEditCpu = 0;
  Memory memory;  // alone, after a few steps and an edit
};

// A program the editor is measured against: hexedit on a file of a nation file's size, or the
// floor, a raw-mode echo of each key.
struct PeerFigures {
  FrameSummary startup;   // start to the complete first frame
  FrameSummary rowStep;   // hexedit: Down and Up, a row at a time; the floor: one echoed key
  FrameSummary pageStep;  // hexedit: PgDn and PgUp
  FrameSummary redraw;    // hexedit: the whole screen after a change of size
  double burstRowCpu = 0;
  double burstPageCpu = 0;
  Memory memory;  // alone, after a few steps
};

// The machine's load average over the last minute (/proc/loadavg) at the end of each part of
// the run, printed beside the ratios that part gives; -1 where it was not read.
struct Loads {
  double startup = -1;
  double steps = -1;  // n steps, list pages, edits and redraws side by side
  double bursts = -1;
  double alone = -1;  // memory, the edits on each place and the flood, each program alone
};

// System calls per key of the editor (strace -f -c, a run of 2N keys less one of N): by name.
using SyscallCounts = std::map<std::string, double>;

struct SyscallFigures {
  SyscallCounts next;  // an n step
  SyscallCounts edit;  // g, the value and Enter
};

// The edit of each editor alone on 7 KB files with its game directory and its journal folder on
// a disk or on tmpfs: the value and Enter to the redrawn weapon screen (edit), the CPU of g and
// the value from rest (editCpu) and back to back (burstEditCpu); empty where that place was not
// given.
struct EditPlaces {
  std::optional<EditorFigures> disk;
  std::optional<EditorFigures> tmpfs;
};

// By NationSize: the numbered 7 KB files, the numbered 100 MB files, the demo game.
struct AllFigures {
  std::array<EditorFigures, 3> editors;
  std::optional<PeerFigures> hexedit;  // nothing without hexedit
  PeerFigures floor;
  IdleFigures idle;
  std::array<std::optional<double>, 3> instructions;      // per n step, nothing without valgrind
  std::optional<double> hexeditInstructions;              // per Down
  std::array<std::optional<SyscallFigures>, 3> syscalls;  // nothing without strace
  EditPlaces editPlaces;
  std::optional<FloodFigures> flood;
  Loads loads;
};

}  // namespace bench
