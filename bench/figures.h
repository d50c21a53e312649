#pragma once

#include <optional>
#include <string>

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
  Memory memory;  // after everything the session did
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
  Memory memory;
};

struct AllFigures {
  EditorFigures small;
  EditorFigures large;
  std::optional<PeerFigures> hexedit;  // nothing without hexedit
  PeerFigures floor;
  IdleFigures idle;
  std::optional<double> instructionsSmall;  // per n step, nothing without valgrind
  std::optional<double> instructionsLarge;
  std::optional<double> hexeditInstructions;  // per Down
};

}  // namespace bench
