#include "bench/print.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bench {

namespace {

// What a cell shows of a figure; empty for one not taken.
std::string number(double value, int decimals = 1) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "1,234,567"
std::string count(double value) {
  std::string digits = number(value < 0 ? -value : value, 0);
  std::string grouped = value <= -0.5 ? "-" : "";
  for (std::size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

std::string ratio(double value, double divisor) {
  return divisor > 0 ? number(value / divisor, 2) + "x" : "";
}

std::string kilobytes(long value) {
  return value < 0 ? "" : count(static_cast<double>(value));
}

std::string frameBytes(const FrameSummary& frames) {
  if (frames.count == 0) return "";
  return count(frames.medianBytes) + " / " + count(frames.maxBytes);
}

// One measure: the editor on 7 KB and 100 MB files, hexedit, the floor, and the goal.
void line(const char* measure, const std::string& small, const std::string& large,
          const std::string& hexedit = "", const std::string& floor = "", const char* goal = "") {
  std::printf("  %-44s %11s %11s %11s %11s   %s\n", measure, small.c_str(), large.c_str(),
              hexedit.c_str(), floor.c_str(), goal);
}

// A group of measures, with the heads of the columns.
void heading(const char* title) {
  std::printf("\n%-46s %11s %11s %11s %11s   %s\n", title, "7 KB files", "100 MB", "hexedit",
              "floor", "goal");
}

// The CPU of a step back to back and from rest, beside hexedit's: raw, above the floor's cost of
// the keys it takes (`keys` writes to the terminal), and as a share of hexedit's.
struct StepCpu {
  double burstSmall, burstLarge, burstHexedit, burstFloor;
  double restSmall, restLarge, restHexedit, restFloor;
  int keys;
};

void cpuLines(const StepCpu& c, const char* goalBurst, const char* goalRest) {
  double burstFloor = c.burstFloor * c.keys;
  line("CPU back to back, us", number(c.burstSmall), number(c.burstLarge), number(c.burstHexedit),
       number(burstFloor));
  line("  share of hexedit's", ratio(c.burstSmall, c.burstHexedit),
       ratio(c.burstLarge, c.burstHexedit), "", "", goalBurst);
  line("  above the floor, us", number(c.burstSmall - burstFloor),
       number(c.burstLarge - burstFloor), number(c.burstHexedit - c.burstFloor));
  double floor = c.restFloor * c.keys;
  line("CPU from rest, us", number(c.restSmall), number(c.restLarge), number(c.restHexedit),
       number(floor));
  line("  above the floor, us", number(c.restSmall - floor), number(c.restLarge - floor),
       number(c.restHexedit - c.restFloor));
  line("  above the floor, share of hexedit's",
       ratio(c.restSmall - floor, c.restHexedit - c.restFloor),
       ratio(c.restLarge - floor, c.restHexedit - c.restFloor), "", "", goalRest);
}

void latencyLine(const char* measure, const FrameSummary& small, const FrameSummary& large,
                 const FrameSummary* hexedit, const FrameSummary* floor, const char* goal = "") {
  line(measure, number(small.medianMilliseconds, 3), number(large.medianMilliseconds, 3),
       hexedit ? number(hexedit->medianMilliseconds, 3) : "",
       floor ? number(floor->medianMilliseconds, 3) : "", goal);
}

const PeerFigures NoPeer{};

void printNextStep(const AllFigures& f) {
  const PeerFigures& h = f.hexedit ? *f.hexedit : NoPeer;
  heading("n step (hexedit: Down and Up)");
  cpuLines({f.small.burstNextCpu, f.large.burstNextCpu, h.burstRowCpu, f.floor.burstRowCpu,
            f.small.next.meanCpuMicroseconds, f.large.next.meanCpuMicroseconds,
            h.rowStep.meanCpuMicroseconds, f.floor.rowStep.meanCpuMicroseconds, 1},
           "at most 0.25x hexedit's", "at most 0.25x hexedit's");
  latencyLine("key to last byte, ms (median)", f.small.next, f.large.next, &h.rowStep,
              &f.floor.rowStep, "within 0.1 ms of the floor");
  line("  above the floor, ms",
       number(f.small.next.medianMilliseconds - f.floor.rowStep.medianMilliseconds, 3),
       number(f.large.next.medianMilliseconds - f.floor.rowStep.medianMilliseconds, 3),
       number(h.rowStep.medianMilliseconds - f.floor.rowStep.medianMilliseconds, 3));
  line("bytes (median / largest)", frameBytes(f.small.next), frameBytes(f.large.next),
       frameBytes(h.rowStep), frameBytes(f.floor.rowStep), "at most 134");
  auto instructions = [](const std::optional<double>& value) {
    return value ? count(*value) : std::string("-");
  };
  line("instructions (callgrind, 2N steps less N)", instructions(f.instructionsSmall),
       instructions(f.instructionsLarge), instructions(f.hexeditInstructions), "",
       "at most 50,000");
}

void printListAndEdit(const AllFigures& f) {
  const PeerFigures& h = f.hexedit ? *f.hexedit : NoPeer;
  heading("list page (hexedit: PgDn and PgUp)");
  cpuLines({f.small.burstListPageCpu, f.large.burstListPageCpu, h.burstPageCpu, f.floor.burstRowCpu,
            f.small.listPageCpu, f.large.listPageCpu, h.pageStep.meanCpuMicroseconds,
            f.floor.rowStep.meanCpuMicroseconds, 1},
           "at most 0.5x hexedit's", "at most 0.5x hexedit's");
  latencyLine("page turn, key to last byte, ms", f.small.listTurn, f.large.listTurn, &h.pageStep,
              nullptr);
  line("page turn, bytes (median / largest)", frameBytes(f.small.listTurn),
       frameBytes(f.large.listTurn), frameBytes(h.pageStep));
  heading("edit: g, value, Enter (hexedit: PgDn, PgUp)");
  cpuLines({f.small.burstEditCpu, f.large.burstEditCpu, h.burstPageCpu, f.floor.burstRowCpu,
            f.small.editCpu, f.large.editCpu, h.pageStep.meanCpuMicroseconds,
            f.floor.rowStep.meanCpuMicroseconds, 2},
           "at most 0.5x hexedit's", "at most 0.5x hexedit's");
  latencyLine("Enter to the weapon screen, ms", f.small.edit, f.large.edit, nullptr, nullptr);
  line("g, to its prompt: bytes", frameBytes(f.small.editPrompt), frameBytes(f.large.editPrompt));
  line("value and Enter, to the weapon: bytes", frameBytes(f.small.edit), frameBytes(f.large.edit));
}

double largest(const EditorFigures& e) {
  return std::max({e.startup.maxBytes, e.next.maxBytes, e.listFirst.maxBytes, e.listTurn.maxBytes,
                   e.listReturn.maxBytes, e.editPrompt.maxBytes, e.edit.maxBytes,
                   e.redraw.maxBytes});
}

void printFrames(const AllFigures& f) {
  const PeerFigures& h = f.hexedit ? *f.hexedit : NoPeer;
  heading("frames, bytes (median / largest)");
  line("title (hexedit: its first screen)", frameBytes(f.small.startup),
       frameBytes(f.large.startup), frameBytes(h.startup));
  line("first list page", frameBytes(f.small.listFirst), frameBytes(f.large.listFirst));
  line("back from the list", frameBytes(f.small.listReturn), frameBytes(f.large.listReturn));
  line("whole screen after a change of size", frameBytes(f.small.redraw),
       frameBytes(f.large.redraw), frameBytes(h.redraw));
  line("largest frame of the run", count(largest(f.small)), count(largest(f.large)),
       count(std::max(
           {h.startup.maxBytes, h.rowStep.maxBytes, h.pageStep.maxBytes, h.redraw.maxBytes})),
       "", "under 2,000");
}

void printWaits(const AllFigures& f) {
  heading("waits, 10 s: CPU ticks / wake-ups / bytes");
  auto text = [](const IdleFigure& figure) {
    return std::to_string(figure.ticks) + " / " + std::to_string(figure.wakeUps) + " / " +
           std::to_string(figure.bytes);
  };
  for (std::size_t index = 0; index < EditorWaits.size(); ++index) {
    bool screen = EditorWaits[index] == Wait::WeaponScreen;
    line(waitName(EditorWaits[index]), text(f.idle.small[index]), text(f.idle.large[index]),
         screen && f.hexedit ? text(f.idle.hexedit) : "", screen ? text(f.idle.floor) : "",
         "0 / 0 / 0");
  }
}

void printStartupAndMemory(const AllFigures& f) {
  const PeerFigures& h = f.hexedit ? *f.hexedit : NoPeer;
  heading("start-up and memory");
  latencyLine("start-up to the first frame, ms (median)", f.small.startup, f.large.startup,
              &h.startup, &f.floor.startup, "no more than hexedit's");
  line("  share of hexedit's",
       ratio(f.small.startup.medianMilliseconds, h.startup.medianMilliseconds),
       ratio(f.large.startup.medianMilliseconds, h.startup.medianMilliseconds));
  auto memoryLine = [&](const char* measure, long Memory::*member, const char* goal) {
    line(measure, kilobytes(f.small.memory.*member), kilobytes(f.large.memory.*member),
         kilobytes(h.memory.*member), kilobytes(f.floor.memory.*member), goal);
  };
  memoryLine("private memory, KiB (Private_Clean+Dirty)", &Memory::privateKilobytes,
             "no more than hexedit's");
  memoryLine("PSS, KiB", &Memory::pssKilobytes, "");
  memoryLine("peak resident memory, KiB (VmHWM)", &Memory::peakKilobytes, "");
}

}  // namespace

void printFigures(const AllFigures& figures) {
  printNextStep(figures);
  printListAndEdit(figures);
  printFrames(figures);
  printWaits(figures);
  printStartupAndMemory(figures);
}

}  // namespace bench
