#include "bench/tool_runs.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "bench/game.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"

namespace bench {

namespace {

constexpr const char* Valgrind = "/usr/bin/valgrind";
constexpr const char* ToolOutput = "callgrind.out";
constexpr int CallgrindSteps = LastWeapon;  // and twice as many
constexpr int HexeditRows = 200;            // twice as many lie within the file
// Programs under valgrind start and run many times slower.
constexpr e2e::Milliseconds ToolTimeout{60000};

// Runs the program under callgrind, which writes its counts into the game directory.
e2e::SessionOptions underCallgrind(const std::string& program,
                                   const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"--tool=callgrind",
                                    std::string("--callgrind-out-file=") + ToolOutput, program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return programOptions(Valgrind, std::move(words));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The instructions of a whole callgrind run, from the "totals:" line of its output.
std::optional<double> totalInstructions(const e2e::TempDirectory& directory) {
  std::istringstream lines(readFile(directory.path() / ToolOutput));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("totals: ")) return std::stod(line.substr(8));
  }
  return std::nullopt;
}

// Presses the key `count` times, each once `shows(step)` holds for the step before, then quits
// with `quit`; the instructions the run took.
std::optional<double> countedRun(e2e::SessionOptions options, std::string_view key, int count,
                                 const std::function<bool(e2e::PtyTerminal&)>& ready,
                                 const std::function<bool(e2e::PtyTerminal&, int)>& shows,
                                 std::string_view quit) {
  e2e::PtyTerminal terminal(std::move(options));
  if (!ready(terminal)) return std::nullopt;
  for (int step = 1; step <= count; ++step) {
    if (!terminal.send(key) ||
        !terminal.waitFor([&] { return shows(terminal, step); }, ToolTimeout)) {
      return std::nullopt;
    }
  }
  if (!terminal.send(quit)) return std::nullopt;
  if (terminal.waitExit(ToolTimeout) != e2e::ExitStatus::exited(0)) return std::nullopt;
  return totalInstructions(terminal.gameDirectory());
}

std::optional<double> perStep(const std::function<std::optional<double>(int)>& run, int steps) {
  std::optional<double> some = run(steps);
  std::optional<double> twice = run(2 * steps);
  if (!some || !twice) return std::nullopt;
  return (*twice - *some) / steps;
}

bool toEditorWeaponScreen(e2e::PtyTerminal& terminal, NationSize size) {
  return writeGame(terminal.gameDirectory(), size) && terminal.start() &&
         terminal.waitFor([&] { return e2e::showsTitle(terminal); }, ToolTimeout) &&
         terminal.send(" ") &&
         terminal.waitFor([&] { return showsWeapon(terminal, 1); }, ToolTimeout);
}

}  // namespace

std::optional<double> editorInstructionsPerStep(const std::string& editor, NationSize size) {
  if (access(Valgrind, X_OK) != 0) return std::nullopt;
  auto ready = [&](e2e::PtyTerminal& terminal) { return toEditorWeaponScreen(terminal, size); };
  auto shows = [](e2e::PtyTerminal& terminal, int step) {
    return showsWeapon(terminal, 1 + step % LastWeapon);
  };
  return perStep(
      [&](int steps) {
        return countedRun(underCallgrind(editor, {}), "n", steps, ready, shows, "q");
      },
      CallgrindSteps);
}

std::optional<double> hexeditInstructionsPerRow(const std::string& hexedit) {
  if (access(Valgrind, X_OK) != 0 || hexedit.empty()) return std::nullopt;
  auto shows = [](e2e::PtyTerminal& terminal, int step) { return hexeditAt(terminal, 16L * step); };
  return perStep(
      [&](int steps) {
        return countedRun(underCallgrind(hexedit, {"OBPZ"}), e2e::keys::ApplicationDown, steps,
                          startHexedit, shows, "\x18");
      },
      HexeditRows);
}

}  // namespace bench
