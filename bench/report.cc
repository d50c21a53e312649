// The rows of start-up and of the steps from weapon to weapon, and the table in its order.

#include "bench/report.h"

#include <algorithm>

#include "bench/report_rows.h"

namespace bench {

namespace rows {

namespace {

// Added to the floor's own median to give the limit, so the goal moves with the cost of the
// terminal on the machine at hand.
constexpr double LatencyAboveFloor = 0.1;  // ms
// The largest frame, not the median one, has to stay below this.
constexpr double StepBytesGoal = 400;
constexpr double StepInstructionsGoal = 100000;

std::string count(const std::optional<double>& value) {
  return value ? grouped(*value) : "";
}

void stepInstructions(const AllFigures& f, Table& table) {
  // Both counts have to be there before they are read, and the larger one decides. A missing count
  // therefore gives NotMet, and exactly 100,000 does too.
  bool few = f.instructionsSmall && f.instructionsLarge &&
             std::max(*f.instructionsSmall, *f.instructionsLarge) < StepInstructionsGoal;
  // The comparison with hexedit uses the small files alone and is empty unless both counts were
  // taken.
  std::string versus = f.instructionsSmall && f.hexeditInstructions
                           ? ratio(*f.instructionsSmall, *f.hexeditInstructions)
                           : "";
  table.add({"n step: instructions (callgrind, 500 steps less none)", count(f.instructionsSmall),
             count(f.instructionsLarge), count(f.hexeditInstructions), versus, "", "under 100,000",
             verdict(few)});
}

// Keys at least QuietGap apart, as a person types: each step starts from a program at rest.
void stepCpu(const AllFigures& f, Table& table) {
  const FrameSummary& down = hexedit(f, &PeerFigures::rowStep);
  // The dearer of the two sizes is held against the goal, while the ratio in the row is that of
  // the small files. With hexedit's Down at 80 us, the limit is 20.
  double most = std::max(f.small.next.meanCpuMicroseconds, f.large.next.meanCpuMicroseconds);
  table.add({"n step, keys >= 20 ms apart: CPU, us (mean, schedstat)",
             cpu(f.small.next.meanCpuMicroseconds), cpu(f.large.next.meanCpuMicroseconds),
             cpu(down.meanCpuMicroseconds),
             ratio(f.small.next.meanCpuMicroseconds, down.meanCpuMicroseconds),
             cpu(f.floor.rowStep.meanCpuMicroseconds), "at most 1/4 of hexedit's Down",
             verdict(f.hexedit && most <= down.meanCpuMicroseconds / 4)});
}

// Keys as fast as the program takes them: each step starts from a program still running.
void burstCpu(const AllFigures& f, Table& table) {
  // The zero merely fills in for an absent hexedit. The verdict tests f.hexedit first, so without
  // it the row is NotMet.
  double down = f.hexedit ? f.hexedit->burstRowCpuMicroseconds : 0;
  double most = std::max(f.small.burstNextCpuMicroseconds, f.large.burstNextCpuMicroseconds);
  table.add({"n step, keys back to back: CPU, us (mean, schedstat)",
             cpu(f.small.burstNextCpuMicroseconds), cpu(f.large.burstNextCpuMicroseconds),
             cpu(down), ratio(f.small.burstNextCpuMicroseconds, down),
             cpu(f.floor.burstRowCpuMicroseconds), "at most 1/4 of hexedit's Down",
             verdict(f.hexedit && most <= down / 4)});
}

}  // namespace

void startup(const AllFigures& f, Table& table) {
  const FrameSummary& first = hexedit(f, &PeerFigures::startup);
  // The slower of the two sizes must keep up with hexedit; the ratio shown is still the small
  // files'.
  double slowest = std::max(f.small.startup.medianMilliseconds, f.large.startup.medianMilliseconds);
  table.add({"start-up to the complete first frame, ms (median of 20)", ms(f.small.startup),
             ms(f.large.startup), ms(first),
             ratio(f.small.startup.medianMilliseconds, first.medianMilliseconds),
             ms(f.floor.startup), "no more than hexedit's",
             verdict(f.hexedit && slowest <= first.medianMilliseconds)});
  // This row ends at the floor's cell: it has no goal and no verdict.
  table.add({"start-up: bytes of the first frame", bytes(f.small.startup), bytes(f.large.startup),
             bytes(first), ratio(f.small.startup.medianBytes, first.medianBytes),
             bytes(f.floor.startup)});
}

void nextStep(const AllFigures& f, Table& table) {
  const FrameSummary& down = hexedit(f, &PeerFigures::rowStep);
  // With a floor of 0.05 ms the limit is 0.15 ms. hexedit plays no part in it, so this verdict can
  // be Met without hexedit.
  double limit = f.floor.rowStep.medianMilliseconds + LatencyAboveFloor;
  double slowest = std::max(f.small.next.medianMilliseconds, f.large.next.medianMilliseconds);
  table.add({"n step (hexedit: Down, Up): key to last byte, ms (median)", ms(f.small.next),
             ms(f.large.next), ms(down),
             ratio(f.small.next.medianMilliseconds, down.medianMilliseconds), ms(f.floor.rowStep),
             "within 0.1 ms of the floor", verdict(slowest <= limit)});
  // The goal is for the largest frame of either size, whereas the ratio beside it compares
  // medians.
  double most = std::max(f.small.next.maxBytes, f.large.next.maxBytes);
  table.add({"n step: bytes", bytes(f.small.next), bytes(f.large.next), bytes(down),
             ratio(f.small.next.medianBytes, down.medianBytes), bytes(f.floor.rowStep), "under 400",
             verdict(most < StepBytesGoal)});
  stepCpu(f, table);
  burstCpu(f, table);
  stepInstructions(f, table);
}

void otherSteps(const AllFigures& f, Table& table) {
  // The empty summary as the peer says that hexedit has no step to set beside this one.
  frameRows(f, table, "l step", &EditorFigures::last, {});
  frameRows(f, table, "s, to its prompt", &EditorFigures::selectPrompt, {});
  frameRows(f, table, "s: number and Enter, to the weapon", &EditorFigures::select, {});
  table.add({"s: number and Enter: CPU, us (mean)", cpu(f.small.select.meanCpuMicroseconds),
             cpu(f.large.select.meanCpuMicroseconds)});
}

}  // namespace rows

// Builds the table by passing the same figures to each group of rows in turn.
Table buildTable(const AllFigures& figures) {
  Table table;
  // The order of this list is the order of the rows. The functions must share one signature, since
  // the type of the list is deduced from its elements.
  for (auto add : {rows::startup, rows::nextStep, rows::otherSteps, rows::list, rows::edit,
                   rows::redraw, rows::idle, rows::memory, rows::sameWithLargeFiles}) {
    add(figures, table);
  }
  return table;
}

}  // namespace bench
