// The rows of the list, the edit, the whole-screen frames, the waits, memory, and the comparison
// of the two sizes of nation files.

#include "bench/report_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace bench::rows {

namespace {

// The limit is exclusive: a frame of exactly 2,000 bytes misses the goal.
constexpr double RedrawBytesGoal = 2000;

std::string idleCell(const IdleFigure& figure) {
  // Negative ticks mark a wait that was not measured, which shows as an empty cell.
  if (figure.ticks < 0) return "";
  return std::to_string(figure.ticks) + " / " + std::to_string(figure.wakeUps);
}

// Output counts here although idleCell does not show it, so a row can read "0 / 0" and still be
// NotMet. An unmeasured wait, with its negative ticks, is not still either.
bool still(const IdleFigure& figure) {
  return figure.ticks == 0 && figure.wakeUps == 0 && figure.bytes == 0;
}

// The largest frame that draws the whole screen, on one size of nation files.
double largestWholeScreen(const EditorFigures& e) {
  return std::max(
      {e.startup.maxBytes, e.listFirst.maxBytes, e.listReturn.maxBytes, e.redraw.maxBytes});
}

// Adds a CPU row judged against half of hexedit's page step. The dearer size decides: with PgDn at
// 60 us, 20 and 31 miss the limit of 30. Without hexedit the verdict is NotMet.
void halfOfPage(const AllFigures& f, Table& table, const std::string& what, double small,
                double large) {
  const FrameSummary& page = hexedit(f, &PeerFigures::pageStep);
  bool met = f.hexedit && std::max(small, large) <= page.meanCpuMicroseconds / 2;
  table.add({what, cpu(small), cpu(large), cpu(page.meanCpuMicroseconds),
             ratio(small, page.meanCpuMicroseconds), "", "at most 1/2 of hexedit's PgDn",
             verdict(met)});
}

// A count of 14 calls with 3 on the nation files reads "14 (3 on the files)"; calls that were not
// counted give an empty cell.
std::string calls(const std::optional<EditCalls>& counted) {
  if (!counted) return "";
  return std::to_string(counted->total) + " (" + std::to_string(counted->onNationFiles) +
         " on the files)";
}

}  // namespace

std::string ms(const FrameSummary& frames) {
  // A summary without frames shows nothing, so a missing peer does not read as 0.000 ms.
  return frames.count == 0 ? "" : fixed(frames.medianMilliseconds, 3);
}

std::string bytes(const FrameSummary& frames) {
  if (frames.count == 0) return "";
  std::string text = fixed(frames.medianBytes, 0);
  // The largest is added just where it differs from the median: "120 (max 134)", but plain "120"
  // when both agree.
  if (frames.maxBytes != frames.medianBytes) text += " (max " + fixed(frames.maxBytes, 0) + ")";
  return text;
}

std::string cpu(double microseconds) {
  return fixed(microseconds, 1);
}

Verdict verdict(bool met) {
  return met ? Verdict::Met : Verdict::NotMet;
}

const FrameSummary& hexedit(const AllFigures& f, FrameSummary PeerFigures::*member) {
  // The empty summary is static because a reference to it is returned and must stay valid after
  // the call.
  static const FrameSummary none;
  return f.hexedit ? (*f.hexedit).*member : none;
}

// Adds two rows, times and then bytes, without goal or verdict. Both sizes are shown, but the
// ratio to the peer is taken from the small files' medians.
void frameRows(const AllFigures& f, Table& table, const std::string& what,
               FrameSummary EditorFigures::*member, const FrameSummary& peer) {
  const FrameSummary& small = f.small.*member;
  table.add({what + ": key to last byte, ms", ms(small), ms(f.large.*member), ms(peer),
             ratio(small.medianMilliseconds, peer.medianMilliseconds)});
  table.add({what + ": bytes", bytes(small), bytes(f.large.*member), bytes(peer),
             ratio(small.medianBytes, peer.medianBytes)});
}

void list(const AllFigures& f, Table& table) {
  frameRows(f, table, "v, the first list page", &EditorFigures::listFirst, {});
  frameRows(f, table, "list page turn (hexedit: PgDn, PgUp)", &EditorFigures::listTurn,
            hexedit(f, &PeerFigures::pageStep));
  frameRows(f, table, "last list stop, back to the weapon", &EditorFigures::listReturn, {});
  // The frames above are split by their place in the walk through the list, while CPU is judged as
  // one figure per page.
  halfOfPage(f, table, "list: CPU per page, us (mean; hexedit: PgDn)",
             f.small.listPageCpuMicroseconds, f.large.listPageCpuMicroseconds);
}

void edit(const AllFigures& f, Table& table) {
  frameRows(f, table, "edit: g, to its prompt", &EditorFigures::editPrompt, {});
  frameRows(f, table, "edit: value and Enter, to the weapon", &EditorFigures::edit, {});
  // The CPU covers the whole edit, both the prompt and the return to the weapon, and so spans the
  // two kinds of frame above.
  halfOfPage(f, table, "edit: CPU of g, value and Enter, us (mean)", f.small.editCpuMicroseconds,
             f.large.editCpuMicroseconds);
  table.add({"edit: system calls, Enter to the next wait (strace)", calls(f.callsSmall),
             calls(f.callsLarge)});
}

void redraw(const AllFigures& f, Table& table) {
  frameRows(f, table, "whole weapon screen after a change of size", &EditorFigures::redraw,
            hexedit(f, &PeerFigures::redraw));
  // The goal applies to the largest of four kinds of frame over both sizes. hexedit's cell shows
  // its redraw alone, and no ratio is given.
  double most = std::max(largestWholeScreen(f.small), largestWholeScreen(f.large));
  table.add({"largest whole-screen frame (title, list, back, resize): bytes",
             fixed(largestWholeScreen(f.small), 0), fixed(largestWholeScreen(f.large), 0),
             bytes(hexedit(f, &PeerFigures::redraw)), "", "", "under 2,000",
             verdict(most < RedrawBytesGoal)});
}

void idle(const AllFigures& f, Table& table) {
  // EditorWaits and the two idle arrays share their index, so their orders must agree.
  for (std::size_t index = 0; index < EditorWaits.size(); ++index) {
    Wait wait = EditorWaits[index];
    bool screen = wait == Wait::WeaponScreen;
    // The verdict rests on the editor at both sizes; what hexedit and the floor do while waiting
    // is shown but not judged.
    bool met = still(f.idle.small[index]) && still(f.idle.large[index]);
    table.add({std::string("10 s at ") + waitName(wait) + ": CPU ticks / wake-ups",
               idleCell(f.idle.small[index]), idleCell(f.idle.large[index]),
               screen ? idleCell(f.idle.hexedit) : "", "", screen ? idleCell(f.idle.floor) : "",
               "0 / 0, no output", verdict(met)});
  }
}

void memory(const AllFigures& f, Table& table) {
  // The -1 leaves hexedit's cell empty through the lambda below, and the test for a positive peak
  // then makes the verdict NotMet.
  long hexeditPeak = f.hexedit ? f.hexedit->peakKilobytes : -1;
  long most = std::max(f.small.peakKilobytes, f.large.peakKilobytes);
  auto kilobytes = [](long value) { return value < 0 ? "" : grouped(static_cast<double>(value)); };
  table.add({"peak resident memory, KiB (VmHWM)", kilobytes(f.small.peakKilobytes),
             kilobytes(f.large.peakKilobytes), kilobytes(hexeditPeak),
             ratio(static_cast<double>(f.small.peakKilobytes), static_cast<double>(hexeditPeak)),
             kilobytes(f.floor.peakKilobytes), "no more than hexedit's",
             verdict(hexeditPeak > 0 && most <= hexeditPeak)});
}

namespace {

using FrameMember = FrameSummary EditorFigures::*;
// The kinds of frame that the comparison of sizes goes through, for bytes and for times. The
// length is written out, so a new member needs a new length as well; too large a length would
// leave null member pointers at the end.
constexpr std::array<FrameMember, 11> AllFrames = {
    &EditorFigures::startup,      &EditorFigures::next,       &EditorFigures::last,
    &EditorFigures::selectPrompt, &EditorFigures::select,     &EditorFigures::listFirst,
    &EditorFigures::listTurn,     &EditorFigures::listReturn, &EditorFigures::editPrompt,
    &EditorFigures::edit,         &EditorFigures::redraw};
// Times on a shared machine vary from run to run; slower than this counts as growth.
constexpr double TimeGrowth = 1.25;
// The fixed allowance matters for very short times: a median of 0.05 ms may grow to 0.0825 ms,
// where the factor alone would allow 0.0625.
constexpr double TimeSlack = 0.02;  // ms

bool sameBytes(const EditorFigures& small, const EditorFigures& large) {
  // The medians and the largest sizes must match exactly, with no tolerance, for each kind of
  // frame in the list.
  return std::all_of(AllFrames.begin(), AllFrames.end(), [&](FrameMember member) {
    return (small.*member).medianBytes == (large.*member).medianBytes &&
           (small.*member).maxBytes == (large.*member).maxBytes;
  });
}

// The largest of the large files' median times over the small files', frame by frame.
double slowestGrowth(const EditorFigures& small, const EditorFigures& large, bool& within) {
  // The ratio returned and the flag are separate results. Growth from 0.05 to 0.07 ms is a ratio
  // of 1.4 and still within, because of the fixed allowance, so the flag cannot be derived from
  // the ratio.
  double growth = 0;
  within = true;
  for (FrameMember member : AllFrames) {
    double before = (small.*member).medianMilliseconds;
    double after = (large.*member).medianMilliseconds;
    growth = std::max(growth, after / before);
    within = within && after <= before * TimeGrowth + TimeSlack;
  }
  return growth;
}

double instructionGrowth(const AllFigures& f) {
  // Infinity cannot pass the test for 1%, so a missing count makes the verdict NotMet without a
  // case of its own.
  if (!f.instructionsSmall || !f.instructionsLarge) return INFINITY;
  // The growth is a fraction: 50,250 instructions against 50,000 give 0.005, shown as "0.50%".
  return *f.instructionsLarge / *f.instructionsSmall - 1;
}

}  // namespace

// Compares the editor with itself on the two sizes. The results go into the large files' column
// and the small files' one stays empty.
void sameWithLargeFiles(const AllFigures& f, Table& table) {
  const std::string what = "100 MB files against 7 KB: ";
  bool bytesSame = sameBytes(f.small, f.large);
  table.add({what + "bytes of every kind of frame", "", bytesSame ? "equal" : "differ", "", "", "",
             "equal", verdict(bytesSame)});
  // slowestGrowth sets this flag, so the call has to come before the verdict reads it.
  bool timesAlike = false;
  double growth = slowestGrowth(f.small, f.large, timesAlike);
  table.add({what + "slowest median time, ratio", "", "x" + fixed(growth, 2), "", "", "",
             "at most x1.25 + 0.02 ms (noise)", verdict(timesAlike)});
  double instructions = instructionGrowth(f);
  table.add({what + "instructions per n step", "", fixed(100 * instructions, 2) + "%", "", "", "",
             "within 1%", verdict(std::abs(instructions) < 0.01)});
  // The totals are compared only when both counts exist; a missing one is reported as "differ".
  bool callsSame = f.callsSmall && f.callsLarge && f.callsSmall->total == f.callsLarge->total;
  table.add({what + "system calls of an edit", "", callsSame ? "equal" : "differ", "", "", "",
             "equal", verdict(callsSame)});
  long memory = f.large.peakKilobytes - f.small.peakKilobytes;
  // Multiplying by 20 tests for 5% in whole numbers: at 4,000 KiB a difference of 200 just passes.
  // Shrinking counts like growing, and a negative small figure fails.
  table.add({what + "peak memory", "", std::to_string(memory) + " KiB", "", "", "", "within 5%",
             verdict(std::abs(memory) * 20 <= f.small.peakKilobytes)});
}

}  // namespace bench::rows
