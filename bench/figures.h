#pragma once

#include <optional>
#include <string>

#include "bench/idle_runs.h"
#include "bench/measure.h"
#include "bench/tool_runs.h"

// Everything one benchmark run measures.
namespace bench {

// The editor on one size of nation files.
struct EditorFigures {
  FrameSummary startup;                 // start to the complete title frame
  FrameSummary next;                    // n
  double burstNextCpuMicroseconds = 0;  // n, each pressed as soon as the one before has shown
  FrameSummary last;                    // l
  FrameSummary selectPrompt;            // s, to its prompt
  FrameSummary select;                  // the number and Enter, to the weapon screen
  FrameSummary listFirst;               // v, the first page of the list
  FrameSummary listTurn;                // a key at a list stop, the next page
  FrameSummary listReturn;              // a key at the last stop, back to the weapon screen
  double listPageCpuMicroseconds = 0;   // a whole walk through the list, per page
  FrameSummary editPrompt;              // g, to its prompt
  FrameSummary edit;                    // the value and Enter, to the redrawn weapon screen
  double editCpuMicroseconds = 0;       // the prompt and the Enter together
  FrameSummary redraw;                  // the whole weapon screen, after a change of size
  long peakKilobytes = -1;
};

// A program the editor is measured against: hexedit on a file of a nation file's size, or the
// floor, a raw-mode echo of each key.
struct PeerFigures {
  FrameSummary startup;  // start to the complete first frame
  FrameSummary rowStep;  // hexedit: Down and Up, a row at a time; the floor: one echoed key
  double burstRowCpuMicroseconds = 0;  // the same, each sent as soon as the one before has shown
  FrameSummary pageStep;               // hexedit: PgDn and PgUp
  FrameSummary redraw;                 // hexedit: the whole screen after a change of size
  long peakKilobytes = -1;
};

struct AllFigures {
  EditorFigures small;
  EditorFigures large;
  std::optional<PeerFigures> hexedit;  // nothing without hexedit
  PeerFigures floor;
  IdleFigures idle;
  std::optional<double> instructionsSmall;  // per n step
  std::optional<double> instructionsLarge;
  std::optional<double> hexeditInstructions;  // per Down
  std::optional<EditCalls> callsSmall;
  std::optional<EditCalls> callsLarge;
};

}  // namespace bench
