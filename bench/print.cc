/*
 * Prints the figures of a finished run to standard output as plain-text sections, with the
 * editor's figures beside hexedit's, the floor's and the goal. A section prints a heading and then
 * its lines; a line's editor cells come from applying a small function to the figures of each
 * column that has any. The sections for n steps, list pages and edits share one routine for CPU,
 * which a small descriptor tells which fields to read. Goals are plain text here: nothing is
 * compared with them and no verdict is given. The sections read the same constant AllFigures and
 * do not depend on one another, so their order affects just the layout.
 */
#include "bench/print.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "bench/game.h"

namespace bench {

namespace {

// What a cell shows of a figure; empty for one not taken.
std::string number(double value, int decimals = 1) {
  char text[32];
  // snprintf writes at most 31 characters and the terminator, so a huge value is cut short instead
  // of running past the buffer.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "1,234,567"
std::string count(double value) {
  // The sign is taken off first so that the grouping below counts digits alone. A small negative
  // such as -0.4 rounds to 0 and gets no minus sign.
  std::string digits = number(value < 0 ? -value : value, 0);
  std::string grouped = value <= -0.5 ? "-" : "";
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
    // with six left and one with three left. The test on `at` keeps 123456 from starting with a
    // comma.
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

// A divisor of zero or below gives an empty cell instead of a division by zero. 30 over 120 reads
// "0.25x".
std::string ratio(double value, double divisor) {
  return divisor > 0 ? number(value / divisor, 2) + "x" : "";
}

// A negative value marks memory that was not read and leaves the cell empty; zero is still shown.
std::string kilobytes(long value) {
  return value < 0 ? "" : count(static_cast<double>(value));
}

// A summary without frames gives an empty cell, so it cannot be taken for frames of zero bytes.
std::string frameBytes(const FrameSummary& frames) {
  if (frames.count == 0) return "";
  return count(frames.medianBytes) + " / " + count(frames.maxBytes);
}

// The editor's cells of one measure: by NationSize, or by place of the game directory.
using Cells = std::array<std::string, AllSizes.size()>;
// The editor's figures of each column; null leaves a column empty.
using Columns = std::array<const EditorFigures*, AllSizes.size()>;
using Cell = std::function<std::string(const EditorFigures&)>;

Cells cellsOf(const Columns& columns, const Cell& cell) {
  Cells cells;
  for (std::size_t index = 0; index < cells.size(); ++index) {
    // A null column is skipped before the function is called, so cell functions can rely on having
    // figures, and the string there stays empty.
    if (columns[index] != nullptr) cells[index] = cell(*columns[index]);
  }
  return cells;
}

// The pointers lead into f itself, so f has to outlive the columns. The index is that of the
// editors array, which keeps the columns in its order.
Columns bySize(const AllFigures& f) {
  Columns columns{};
  for (std::size_t index = 0; index < columns.size(); ++index) columns[index] = &f.editors[index];
  return columns;
}

Cells editorCells(const AllFigures& f, const Cell& cell) {
  return cellsOf(bySize(f), cell);
}

// The goal of a ratio with the load average of the part of the run that gave it.
std::string withLoad(const std::string& goal, double load) {
  // A negative load means that it could not be read. The goal "at most 1x" with a load of 0.5
  // becomes "at most 1x; load 0.50"; without a goal the load stands alone.
  std::string text = load < 0 ? "load not read" : "load " + number(load, 2);
  return goal.empty() ? text : goal + "; " + text;
}

// One measure: the editor on each game, hexedit, the floor, and the goal.
void line(const char* measure, const Cells& editors, const std::string& hexedit = "",
          const std::string& floor = "", const std::string& goal = "") {
  // The indent of two and the name's 44 characters add up to the 46 that heading gives its title,
  // so a change of either width has to be made in both formats. The cells are taken by fixed
  // index, so Cells must hold at least three.
  std::printf("  %-44s %11s %11s %11s %11s %11s   %s\n", measure, editors[0].c_str(),
              editors[1].c_str(), editors[2].c_str(), hexedit.c_str(), floor.c_str(), goal.c_str());
}

// A group of measures, with the heads of the columns: the editor's three (by default the games)
// and hexedit's, the floor's and the goal's.
void heading(const char* title, const Cells& editors = {"7 KB files", "100 MB", "demo game"}) {
  std::printf("\n%-46s %11s %11s %11s %11s %11s   %s\n", title, editors[0].c_str(),
              editors[1].c_str(), editors[2].c_str(), "hexedit", "floor", "goal");
}

// Used in place of hexedit's figures when it took no part, so that the sections can read them
// without testing the optional. It lives as long as the program, which lets hexeditOf return a
// reference to it.
const PeerFigures NoPeer{};

const PeerFigures& hexeditOf(const AllFigures& f) {
  return f.hexedit ? *f.hexedit : NoPeer;
}

// The CPU of a kind of step back to back and from rest, beside hexedit's: raw, above the floor's
// cost of the keys it takes (`keys` writes to the terminal), and as a share of hexedit's, each
// share with the load of the part of the run that gave the editor's figure.
struct StepCpu {
  // The figure back to back is a direct field, so a member pointer is enough. The one from rest
  // may lie inside a nested summary, as next.cpuMicroseconds does, and so is fetched by a
  // function.
  double EditorFigures::*burst;
  std::function<double(const EditorFigures&)> rest;
  double burstHexedit, restHexedit;
  int keys;
  double burstLoad, restLoad;
};

// Prints two groups of three lines, back to back and then from rest. Null columns stay empty
// throughout, because the cells are built by cellsOf.
void cpuLines(const AllFigures& f, const Columns& columns, const StepCpu& c, const char* goalBurst,
              const char* goalRest) {
  // The floor's cost is that of one key, so it is multiplied by the keys that the editor's step
  // takes: an edit with two keys has twice the floor's cost set against it.
  double burstFloor = f.floor.burstRowCpu * c.keys;
  double restFloor = f.floor.rowStep.cpuMicroseconds * c.keys;
  // hexedit's step counts as one key whatever c.keys is, so one floor cost comes off. With a floor
  // of 5, two keys, an editor at 40 and hexedit at 65, what remains is 30 against 60, a share of
  // 0.50x.
  double restHexedit = c.restHexedit - f.floor.rowStep.cpuMicroseconds;
  // Both helpers take a function from microseconds to text and apply it to the chosen figure in
  // each column, which leaves the lines below to state just the arithmetic.
  auto burst = [&](auto cell) {
    return cellsOf(columns, [&](const EditorFigures& e) { return cell(e.*c.burst); });
  };
  auto rest = [&](auto cell) {
    return cellsOf(columns, [&](const EditorFigures& e) { return cell(c.rest(e)); });
  };
  line("CPU back to back, us", burst([](double v) { return number(v); }), number(c.burstHexedit),
       number(burstFloor));
  // This share is of the raw CPU, floor included on both sides, while the share from rest further
  // down is of what remains above the floor. The two are not on the same basis.
  line("  share of hexedit's", burst([&](double v) { return ratio(v, c.burstHexedit); }), "", "",
       withLoad(goalBurst, c.burstLoad));
  line("  above the floor, us", burst([&](double v) { return number(v - burstFloor); }),
       number(c.burstHexedit - f.floor.burstRowCpu));
  line("CPU from rest, us", rest([](double v) { return number(v); }), number(c.restHexedit),
       number(restFloor));
  line("  above the floor, us", rest([&](double v) { return number(v - restFloor); }),
       number(restHexedit));
  // When hexedit's CPU is not above the floor, restHexedit is zero or less and ratio leaves these
  // cells empty.
  line("  above the floor, share of hexedit's",
       rest([&](double v) { return ratio(v - restFloor, restHexedit); }), "", "",
       withLoad(goalRest, c.restLoad));
}

std::string milliseconds(const FrameSummary& frames) {
  return number(frames.medianMilliseconds, 3);
}

// An edit's CPU (g, the value and Enter: two keys) beside hexedit's PgDn and PgUp.
StepCpu editCpu(const AllFigures& f, double burstLoad, double restLoad) {
  const PeerFigures& h = hexeditOf(f);
  // The braces fill StepCpu in the order of its fields. Several neighbours are plain doubles, so a
  // reordered struct would still compile and show the wrong figures.
  return {&EditorFigures::burstEditCpu,
          [](const EditorFigures& e) { return e.editCpu; },
          h.burstPageCpu,
          h.pageStep.cpuMicroseconds,
          2,
          burstLoad,
          restLoad};
}

void printNextStep(const AllFigures& f) {
  const PeerFigures& h = hexeditOf(f);
  heading("n step (hexedit: Down and Up)");
  cpuLines(
      f, bySize(f),
      {&EditorFigures::burstNextCpu, [](const EditorFigures& e) { return e.next.cpuMicroseconds; },
       h.burstRowCpu, h.rowStep.cpuMicroseconds, 1, f.loads.bursts, f.loads.steps},
      "at most 0.2x hexedit's", "at most 0.2x hexedit's");
  // The floor's median is taken off the editor's and hexedit's alike, so the line below shows the
  // time that the terminal does not account for.
  double floor = f.floor.rowStep.medianMilliseconds;
  line("key to last byte, ms (median)",
       editorCells(f, [](const EditorFigures& e) { return milliseconds(e.next); }),
       milliseconds(h.rowStep), milliseconds(f.floor.rowStep), "within 0.1 ms of the floor");
  line("  above the floor, ms",
       editorCells(
           f, [&](const EditorFigures& e) { return number(e.next.medianMilliseconds - floor, 3); }),
       number(h.rowStep.medianMilliseconds - floor, 3));
  line("bytes (median / largest)",
       editorCells(f, [](const EditorFigures& e) { return frameBytes(e.next); }),
       frameBytes(h.rowStep), frameBytes(f.floor.rowStep), "at most 134");
  // A count that was not taken shows as "-", which sets it apart from a cell where nothing
  // applies.
  auto instructions = [](const std::optional<double>& value) {
    return value ? count(*value) : std::string("-");
  };
  // The counts sit in AllFigures by size and not in EditorFigures, so the cells are filled by
  // index here and not through editorCells.
  Cells cells;
  for (std::size_t index = 0; index < cells.size(); ++index) {
    cells[index] = instructions(f.instructions[index]);
  }
  line("instructions (callgrind, 2N steps less N)", cells, instructions(f.hexeditInstructions), "",
       "at most 50,000");
}

void printListAndEdit(const AllFigures& f) {
  const PeerFigures& h = hexeditOf(f);
  heading("list page (hexedit: PgDn and PgUp)");
  // A page takes one key in the editor and in hexedit, so one floor cost is set against both.
  cpuLines(f, bySize(f),
           {&EditorFigures::burstListPageCpu, [](const EditorFigures& e) { return e.listPageCpu; },
            h.burstPageCpu, h.pageStep.cpuMicroseconds, 1, f.loads.bursts, f.loads.steps},
           "at most 0.5x hexedit's", "at most 0.5x hexedit's");
  line("page turn, key to last byte, ms",
       editorCells(f, [](const EditorFigures& e) { return milliseconds(e.listTurn); }),
       milliseconds(h.pageStep));
  line("page turn, bytes (median / largest)",
       editorCells(f, [](const EditorFigures& e) { return frameBytes(e.listTurn); }),
       frameBytes(h.pageStep));
  heading("edit: g, value, Enter (hexedit: PgDn, PgUp)");
  cpuLines(f, bySize(f), editCpu(f, f.loads.bursts, f.loads.steps), "at most 0.5x hexedit's",
           "at most 0.5x hexedit's");
  line("Enter to the weapon screen, ms",
       editorCells(f, [](const EditorFigures& e) { return milliseconds(e.edit); }));
  // The bytes of an edit come in two lines because it draws twice: g brings up the prompt, and the
  // value with Enter brings back the weapon.
  line("g, to its prompt: bytes",
       editorCells(f, [](const EditorFigures& e) { return frameBytes(e.editPrompt); }));
  line("value and Enter, to the weapon: bytes",
       editorCells(f, [](const EditorFigures& e) { return frameBytes(e.edit); }));
}

// The edit of each editor alone on 7 KB files, its game directory and journal folder on a disk
// and on tmpfs, and the part of the disk's CPU that the tmpfs run does not spend: the syncs'.
void printEditPlaces(const AllFigures& f) {
  const EditPlaces& places = f.editPlaces;
  // The section is left out when neither place was measured. With just one of them it is printed
  // with the other column empty.
  if (!places.disk && !places.tmpfs) return;
  // The columns mean places here, not sizes, so this heading replaces the default one. The third
  // pointer is null to go with the empty third title.
  Columns columns{places.disk ? &*places.disk : nullptr, places.tmpfs ? &*places.tmpfs : nullptr,
                  nullptr};
  heading("edit alone on 7 KB files, with its journal", {"on disk", "on tmpfs", ""});
  // Both loads are the one of the runs alone, since these edits were not part of the side-by-side
  // phases.
  cpuLines(f, columns, editCpu(f, f.loads.alone, f.loads.alone), "at most 0.5x hexedit's",
           "at most 0.5x hexedit's");
  line("value and Enter to the weapon, ms (median)",
       cellsOf(columns, [](const EditorFigures& e) { return milliseconds(e.edit); }), "", "",
       "under 20 ms on disk, under 2 ms on tmpfs");
  line("value and Enter to the weapon, bytes",
       cellsOf(columns, [](const EditorFigures& e) { return frameBytes(e.edit); }));
  // The shares below subtract one place from the other, so they need both.
  if (!places.disk || !places.tmpfs) return;
  auto syncs = [&](double EditorFigures::*cpu) {
    double disk = (*places.disk).*cpu;
    // With 200 us on disk and 150 on tmpfs the syncs' share is 50 of 200, "25%". It comes out
    // negative if tmpfs cost more, and empty if the disk's figure is zero.
    return disk > 0 ? number(100 * (disk - (*places.tmpfs).*cpu) / disk, 0) + "%" : "";
  };
  const char* how = "CPU on disk less on tmpfs, of on disk";
  line("the syncs' share of the CPU back to back", {syncs(&EditorFigures::burstEditCpu), "", ""},
       "", "", how);
  line("the syncs' share of the CPU from rest", {syncs(&EditorFigures::editCpu), "", ""}, "", "",
       how);
}

// The flood: the editor's peak memory before and after it, how fast it took it, and how soon
// the key after it acted.
void printFlood(const AllFigures& f) {
  if (!f.flood) return;
  const FloodFigures& flood = *f.flood;
  // The shift by 20 divides the bytes by 1,048,576.
  std::printf("\na flood of %lld MB pasted on the weapon screen, the editor alone on 7 KB files\n",
              FloodBytes >> 20);
  // There is no fixed limit to print, so the goal column carries the memory before the flood for
  // the reader to compare with.
  line("peak resident memory, KiB (VmHWM)", {kilobytes(flood.peakKilobytes), "", ""}, "", "",
       "bounded: " + kilobytes(flood.restKilobytes) + " before the flood");
  line("taken at, MB/s", {number(flood.megabytesPerSecond), "", ""});
  line("last byte to weapon 2 shown (n), ms", {number(flood.nMilliseconds, 3), "", ""});
  line("last byte to the editor's exit (q), ms", {number(flood.qMilliseconds, 3), "", ""});
}

// "read 1, pread64 1, write 1": the calls of every name made at least once in ten keys.
std::string callList(const SyscallCounts& counts) {
  std::string text;
  for (const auto& [name, calls] : counts) {
    // The entry "total" has its own place in the table of totals. The figures are averages per
    // key, so 0.1 is one call in ten keys.
    if (name == "total" || calls < 0.1) continue;
    // A whole average is printed without decimals and others with one: "read 1", but "read 1.5".
    text += (text.empty() ? "" : ", ") + name + " " +
            number(calls, calls == static_cast<int>(calls) ? 0 : 1);
  }
  return text;
}

void printSyscalls(const AllFigures& f) {
  heading("system calls per key (strace -f -c, 2N less N)");
  auto total = [&](SyscallCounts SyscallFigures::*part) {
    Cells cells;
    for (std::size_t index = 0; index < cells.size(); ++index) {
      const std::optional<SyscallFigures>& calls = f.syscalls[index];
      // Without counts the iterator is a mere placeholder. The next line tests for the counts
      // first, so it is not compared with anything.
      auto found = calls ? ((*calls).*part).find("total") : SyscallCounts::const_iterator{};
      // "-" means that the calls were not counted; "0" means that they were, but the counts have
      // no entry for a total.
      cells[index] = !calls ? "-" : found == ((*calls).*part).end() ? "0" : number(found->second);
    }
    return cells;
  };
  line("n step", total(&SyscallFigures::next), "", "", "at most 3");
  line("edit: g, value, Enter", total(&SyscallFigures::edit), "", "",
       "at most 20 besides the journal's");
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    if (!f.syscalls[index]) continue;
    std::printf("  %s, n step: %s\n", sizeName(AllSizes[index]),
                callList(f.syscalls[index]->next).c_str());
    std::printf("  %s, edit: %s\n", sizeName(AllSizes[index]),
                callList(f.syscalls[index]->edit).c_str());
  }
}

double largest(const EditorFigures& e) {
  // The kinds of frame are written out by hand, so a new one in EditorFigures has to be added here
  // to count towards the line on the largest frame.
  return std::max({e.startup.maxBytes, e.next.maxBytes, e.listFirst.maxBytes, e.listTurn.maxBytes,
                   e.listReturn.maxBytes, e.editPrompt.maxBytes, e.edit.maxBytes,
                   e.redraw.maxBytes});
}

void printFrames(const AllFigures& f) {
  const PeerFigures& h = hexeditOf(f);
  auto bytesOf = [&](FrameSummary EditorFigures::*frames) {
    // The member pointer is captured by value, and the cell function applies it to the figures of
    // each size in turn.
    return editorCells(f, [frames](const EditorFigures& e) { return frameBytes(e.*frames); });
  };
  heading("frames, bytes (median / largest)");
  line("title (hexedit: its first screen)", bytesOf(&EditorFigures::startup),
       frameBytes(h.startup));
  line("first list page", bytesOf(&EditorFigures::listFirst));
  line("back from the list", bytesOf(&EditorFigures::listReturn));
  line("whole screen after a change of size", bytesOf(&EditorFigures::redraw),
       frameBytes(h.redraw));
  line("largest frame of the run",
       editorCells(f, [](const EditorFigures& e) { return count(largest(e)); }),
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
  // The index of EditorWaits also selects the figure in idle.small and idle.large, so the three
  // must keep the same order. There are no waits for the demo game, whose cell stays empty.
  for (std::size_t index = 0; index < EditorWaits.size(); ++index) {
    // hexedit and the floor each have one figure for waiting, and it is shown beside the weapon
    // screen's.
    bool screen = EditorWaits[index] == Wait::WeaponScreen;
    line(waitName(EditorWaits[index]), {text(f.idle.small[index]), text(f.idle.large[index]), ""},
         screen && f.hexedit ? text(f.idle.hexedit) : "", screen ? text(f.idle.floor) : "",
         "0 / 0 / 0");
  }
}

void printStartupAndMemory(const AllFigures& f) {
  const PeerFigures& h = hexeditOf(f);
  heading("start-up and memory, each program alone");
  line("start-up to the first frame, ms (median)",
       editorCells(f, [](const EditorFigures& e) { return milliseconds(e.startup); }),
       milliseconds(h.startup), milliseconds(f.floor.startup), "no more than hexedit's");
  line("  share of hexedit's",
       editorCells(f,
                   [&](const EditorFigures& e) {
                     return ratio(e.startup.medianMilliseconds, h.startup.medianMilliseconds);
                   }),
       "", "", withLoad("at most 1x", f.loads.startup));
  // The editor, hexedit and the floor all hold a Memory, so one member pointer picks the same
  // measure from the three.
  auto memoryLine = [&](const char* measure, long Memory::*member, const std::string& goal) {
    line(measure,
         editorCells(f, [member](const EditorFigures& e) { return kilobytes(e.memory.*member); }),
         kilobytes(h.memory.*member), kilobytes(f.floor.memory.*member), goal);
  };
  memoryLine("private memory, KiB (Private_Clean+Dirty)", &Memory::privateKilobytes,
             "no more than hexedit's");
  line("  share of hexedit's",
       editorCells(f,
                   [&](const EditorFigures& e) {
                     return ratio(static_cast<double>(e.memory.privateKilobytes),
                                  static_cast<double>(h.memory.privateKilobytes));
                   }),
       "", "", withLoad("at most 1x", f.loads.alone));
  memoryLine("PSS, KiB", &Memory::pssKilobytes, "");
  memoryLine("peak resident memory, KiB (VmHWM)", &Memory::peakKilobytes, "");
}

}  // namespace

// The edit places and the flood leave out their sections when they were not measured; the others
// print their headings in any case.
void printFigures(const AllFigures& figures) {
  printNextStep(figures);
  printListAndEdit(figures);
  printEditPlaces(figures);
  printFlood(figures);
  printFrames(figures);
  printSyscalls(figures);
  printWaits(figures);
  printStartupAndMemory(figures);
}

}  // namespace bench
