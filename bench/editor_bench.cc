// Benchmarks of the built editor on a pseudo-terminal of 80x25, read back through libvterm:
// start-up to the complete title frame, the bytes of that frame, and the CPU the editor uses
// while it waits at the title; the key-to-frame latency and the bytes of a step with n and with
// l, of a page of the weapon list and of the way back from its last stop; and the editor's own
// CPU time per step with n.
//
// usage: editor_bench PATH_TO_WEAPON_EDITOR

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"

namespace {

using e2e::Milliseconds;

constexpr int StartupRuns = 20;
constexpr Milliseconds IdleTime{5000};
constexpr int StepRuns = 200;
constexpr int ListRuns = 30;
constexpr int CpuSteps = 1000;
constexpr int LastWeapon = 245;
constexpr int ListStops = 12;
// A frame is complete once the editor has sent nothing for this long; the editor writes each
// frame at once, so the gap only delays the measurement, it does not enter into it.
constexpr Milliseconds QuietGap{25};

struct StartupRun {
  double milliseconds = 0;
  std::size_t frameBytes = 0;
};

e2e::SessionOptions editorOptions(const std::string& editor) {
  e2e::SessionOptions options;
  options.program = editor;
  return options;
}

// Starts the editor and waits for the complete title; nothing if it did not come.
std::optional<StartupRun> runStartup(const std::string& editor) {
  e2e::PtyTerminal terminal(editorOptions(editor));
  if (!e2e::writeNationFiles(terminal.gameDirectory())) return std::nullopt;
  e2e::Clock::time_point start = e2e::Clock::now();
  if (!terminal.start()) return std::nullopt;
  if (!terminal.waitFor([&] { return e2e::showsTitle(terminal); })) return std::nullopt;
  std::chrono::duration<double, std::milli> elapsed = e2e::Clock::now() - start;
  terminal.waitSettled(Milliseconds(200));
  return StartupRun{elapsed.count(), terminal.output().size()};
}

// User and system CPU time of a process, in clock ticks; -1 if it cannot be read.
long cpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), {});
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return -1;
  // After the command name: state (field 3) ... utime (field 14), stime (field 15).
  std::istringstream fields(stat.substr(end + 2));
  std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
  if (values.size() < 13) return -1;
  return std::stol(values[11]) + std::stol(values[12]);
}

struct IdleRun {
  long ticks = -1;
  std::size_t bytes = 0;
};

// Waits at the title for IdleTime and measures what the editor did meanwhile.
IdleRun runIdle(const std::string& editor) {
  e2e::PtyTerminal terminal(editorOptions(editor));
  if (!e2e::writeNationFiles(terminal.gameDirectory()) || !terminal.start()) return {};
  if (!terminal.waitFor([&] { return e2e::showsTitle(terminal); })) return {};
  terminal.waitSettled(Milliseconds(200));
  long before = cpuTicks(terminal.pid());
  std::size_t bytesBefore = terminal.output().size();
  terminal.waitFor([] { return false; }, IdleTime);
  long after = cpuTicks(terminal.pid());
  if (before < 0 || after < 0) return {};
  return IdleRun{after - before, terminal.output().size() - bytesBefore};
}

// What one key brought: the time from writing it to the last byte of its output, and the bytes.
struct Frame {
  double milliseconds = 0;
  std::size_t bytes = 0;
};

// Sends the key, waits for its first byte of output and reads on until the output has been
// quiet for QuietGap; the time of the last byte read ends the frame. Nothing if no output came.
std::optional<Frame> frameOfKey(e2e::PtyTerminal& terminal, std::string_view key) {
  std::size_t seen = terminal.output().size();
  const std::size_t before = seen;
  auto more = [&] { return terminal.output().size() > seen; };
  e2e::Clock::time_point sent = e2e::Clock::now();
  if (!terminal.send(key) || !terminal.waitFor(more)) return std::nullopt;
  e2e::Clock::time_point last;
  do {
    last = e2e::Clock::now();
    seen = terminal.output().size();
  } while (terminal.waitFor(more, QuietGap));
  std::chrono::duration<double, std::milli> elapsed = last - sent;
  return Frame{elapsed.count(), seen - before};
}

// Starts the editor on nation files whose weapons all differ and passes the title.
bool startOnWeaponScreen(e2e::PtyTerminal& terminal) {
  return e2e::writeNationFiles(terminal.gameDirectory(), e2e::numberedNationFile()) &&
         terminal.start() && terminal.waitFor([&] { return e2e::showsTitle(terminal); }) &&
         terminal.send(" ") && terminal.waitForRowText(20, "(q)  Quit") &&
         terminal.waitSettled(Milliseconds(100));
}

bool showsWeapon(const e2e::PtyTerminal& terminal, int weapon) {
  std::string row = terminal.rowText(2);
  std::string number = " " + std::to_string(weapon);
  return row.starts_with("Weapon Number:") && row.size() == 26 && row.ends_with(number);
}

// Presses the key `count` times, each after the frame of the one before, and checks that each
// shows the weapon `next` gives; empty if a frame did not come or showed another weapon.
std::vector<Frame> stepFrames(e2e::PtyTerminal& terminal, std::string_view key, int weapon,
                              int (*next)(int), int count) {
  std::vector<Frame> frames;
  for (int step = 0; step < count; ++step) {
    weapon = next(weapon);
    std::optional<Frame> frame = frameOfKey(terminal, key);
    if (!frame || !showsWeapon(terminal, weapon)) return {};
    frames.push_back(*frame);
  }
  return frames;
}

int nextWeapon(int weapon) {
  return weapon == LastWeapon ? 1 : weapon + 1;
}

int lastWeapon(int weapon) {
  return weapon == 1 ? 1 : weapon - 1;
}

// Steps with n from weapon 1, and with l from weapon 245, StepRuns times each.
std::vector<Frame> runSteps(const std::string& editor, std::string_view key) {
  e2e::PtyTerminal terminal(editorOptions(editor));
  if (!startOnWeaponScreen(terminal)) return {};
  if (key == "n") return stepFrames(terminal, key, 1, nextWeapon, StepRuns);
  if (!terminal.send("s") || !terminal.waitForRowText(23, "?") || !terminal.send("245\r") ||
      !terminal.waitFor([&] { return showsWeapon(terminal, LastWeapon); }) ||
      !terminal.waitSettled(Milliseconds(100))) {
    return {};
  }
  return stepFrames(terminal, key, LastWeapon, lastWeapon, StepRuns);
}

// The frames of the list, ListRuns times through: v, the page turns and the way back.
struct ListFrames {
  std::vector<Frame> firstPages;
  std::vector<Frame> pageTurns;
  std::vector<Frame> returns;
};

const char* const ListPrompt = "Press (s) to select a weapon or any other key to continue";

// Goes once through the list, from v to the weapon screen after its last stop.
bool walkList(e2e::PtyTerminal& terminal, ListFrames& frames) {
  std::optional<Frame> frame = frameOfKey(terminal, "v");
  if (!frame || terminal.rowText(22) != ListPrompt) return false;
  frames.firstPages.push_back(*frame);
  for (int stop = 2; stop <= ListStops; ++stop) {
    frame = frameOfKey(terminal, "x");
    if (!frame || terminal.rowText(23) != ListPrompt) return false;
    frames.pageTurns.push_back(*frame);
  }
  frame = frameOfKey(terminal, "x");
  if (!frame || !showsWeapon(terminal, 1) || terminal.rowText(20) != "(q)  Quit") return false;
  frames.returns.push_back(*frame);
  return true;
}

std::optional<ListFrames> runList(const std::string& editor) {
  e2e::PtyTerminal terminal(editorOptions(editor));
  if (!startOnWeaponScreen(terminal)) return std::nullopt;
  ListFrames frames;
  for (int run = 0; run < ListRuns; ++run) {
    if (!walkList(terminal, frames)) return std::nullopt;
  }
  return frames;
}

// Time the process has been on a processor, in nanoseconds, from the scheduler's statistics;
// -1 if the system does not give them.
long long runNanoseconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = -1;
  if (!(file >> nanoseconds)) return -1;
  return nanoseconds;
}

struct CpuRun {
  long ticks = -1;
  long long nanoseconds = -1;
};

// The editor's CPU time over CpuSteps steps with n, each pressed once the one before has shown.
CpuRun runStepCpu(const std::string& editor) {
  e2e::PtyTerminal terminal(editorOptions(editor));
  if (!startOnWeaponScreen(terminal)) return {};
  long ticks = cpuTicks(terminal.pid());
  long long nanoseconds = runNanoseconds(terminal.pid());
  for (int step = 0, weapon = 1; step < CpuSteps; ++step) {
    weapon = nextWeapon(weapon);
    if (!terminal.send("n") || !terminal.waitFor([&] { return showsWeapon(terminal, weapon); })) {
      return {};
    }
  }
  terminal.waitSettled(QuietGap);
  long ticksAfter = cpuTicks(terminal.pid());
  long long nanosecondsAfter = runNanoseconds(terminal.pid());
  if (ticks < 0 || ticksAfter < 0) return {};
  return CpuRun{ticksAfter - ticks, nanoseconds < 0 ? -1 : nanosecondsAfter - nanoseconds};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

void printRow(const char* name, const std::string& value, const std::string& note) {
  std::printf("%-56s %12s  %s\n", name, value.c_str(), note.c_str());
}

std::string number(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool reportStartup(const std::string& editor) {
  std::vector<double> times;
  std::size_t bytes = 0;
  for (int run = 0; run < StartupRuns; ++run) {
    std::optional<StartupRun> result = runStartup(editor);
    if (!result) return false;
    times.push_back(result->milliseconds);
    bytes = result->frameBytes;
  }
  auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
  printRow("start-up to complete title frame (median)", number(median(times), 1) + " ms",
           "min " + number(*fastest, 1) + ", max " + number(*slowest, 1) + ", " +
               std::to_string(StartupRuns) + " runs");
  printRow("bytes sent for the title frame", std::to_string(bytes), "from start to rest");
  return true;
}

bool reportIdle(const std::string& editor) {
  IdleRun idle = runIdle(editor);
  if (idle.ticks < 0) return false;
  std::string seconds = number(IdleTime.count() / 1000.0, 0) + " s";
  printRow(
      "CPU ticks waiting at the title", std::to_string(idle.ticks),
      "utime+stime over " + seconds + ", " + std::to_string(sysconf(_SC_CLK_TCK)) + " ticks/s");
  printRow("bytes sent while waiting at the title", std::to_string(idle.bytes), "over " + seconds);
  return true;
}

// The median latency and bytes of the frames, with the spread of the latency.
void reportFrames(const std::string& what, const std::vector<Frame>& frames) {
  std::vector<double> times;
  std::vector<double> bytes;
  for (const Frame& frame : frames) {
    times.push_back(frame.milliseconds);
    bytes.push_back(static_cast<double>(frame.bytes));
  }
  std::sort(times.begin(), times.end());
  std::string spread = "90% " + number(times[times.size() * 9 / 10], 3) + ", min " +
                       number(times.front(), 3) + ", " + std::to_string(times.size()) + " keys";
  printRow((what + ": key to frame (median)").c_str(), number(median(times), 3) + " ms", spread);
  printRow((what + ": bytes sent").c_str(), number(median(bytes), 0),
           "median; max " + number(*std::max_element(bytes.begin(), bytes.end()), 0));
}

bool reportSteps(const std::string& editor) {
  std::vector<Frame> next = runSteps(editor, "n");
  std::vector<Frame> last = runSteps(editor, "l");
  if (next.empty() || last.empty()) return false;
  reportFrames("n, weapons 1 to " + std::to_string(StepRuns + 1), next);
  reportFrames("l, weapons 245 to " + std::to_string(LastWeapon - StepRuns), last);
  return true;
}

bool reportList(const std::string& editor) {
  std::optional<ListFrames> frames = runList(editor);
  if (!frames) return false;
  reportFrames("v, first list page", frames->firstPages);
  reportFrames("list page turn", frames->pageTurns);
  reportFrames("last list stop to weapon screen", frames->returns);
  return true;
}

bool reportStepCpu(const std::string& editor) {
  CpuRun run = runStepCpu(editor);
  if (run.ticks < 0) return false;
  double tickMicroseconds = 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::string steps = std::to_string(CpuSteps) + " steps";
  printRow("editor CPU per n step (utime+stime)",
           number(static_cast<double>(run.ticks) * tickMicroseconds / CpuSteps, 1) + " us",
           std::to_string(run.ticks) + " ticks over " + steps);
  if (run.nanoseconds < 0) return true;
  printRow("editor CPU per n step (scheduler)",
           number(static_cast<double>(run.nanoseconds) / 1000.0 / CpuSteps, 1) + " us",
           "/proc/PID/schedstat over " + steps);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: editor_bench PATH_TO_WEAPON_EDITOR\n");
    return 2;
  }
  std::printf("weapon-editor on an 80x25 pseudo-terminal, TERM=xterm-256color, LC_ALL=C.UTF-8\n");
  printRow("benchmark", "value", "");
  if (!reportStartup(argv[1]) || !reportIdle(argv[1])) {
    std::fprintf(stderr, "editor_bench: the editor did not show its title screen\n");
    return 1;
  }
  if (!reportSteps(argv[1]) || !reportList(argv[1]) || !reportStepCpu(argv[1])) {
    std::fprintf(stderr, "editor_bench: the editor did not show the expected frames\n");
    return 1;
  }
  return 0;
}
