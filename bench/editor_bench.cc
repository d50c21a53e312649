// Benchmarks of the built editor on a pseudo-terminal of 80x25, read back through libvterm:
// start-up to the complete title frame, the bytes of that frame, and the CPU the editor uses
// while it waits at the title.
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
#include <vector>

#include "e2e/game_files.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"

namespace {

using e2e::Milliseconds;

constexpr int StartupRuns = 20;
constexpr Milliseconds IdleTime{5000};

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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

void printRow(const char* name, const std::string& value, const std::string& note) {
  std::printf("%-44s %12s  %s\n", name, value.c_str(), note.c_str());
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
  return 0;
}
