#include "bench/tool_runs.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "bench/walks.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"

namespace bench {

namespace {

constexpr const char* Valgrind = "/usr/bin/valgrind";
constexpr const char* Strace = "/usr/bin/strace";
constexpr const char* ToolOutput = "tool.out";
// Valgrind's own messages, kept off the screen: this valgrind does not know every system call the
// programs make (openat2, which then fails with ENOSYS), and says so on standard error.
constexpr const char* ToolLog = "--log-file=tool.log";
constexpr int CallgrindSteps = LastWeapon;  // and twice as many
constexpr int HexeditRows = 200;            // twice as many lie within the file
constexpr int StraceEdits = 20;
// Programs under valgrind start and run many times slower.
constexpr e2e::Milliseconds ToolTimeout{60000};

using StepOf = Step (*)(e2e::PtyTerminal&, int);

// Runs the program under the tool, which writes its counts into the game directory.
e2e::SessionOptions underTool(const char* tool, std::vector<std::string> words,
                              const std::string& program,
                              const std::vector<std::string>& arguments) {
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return programOptions(tool, std::move(words));
}

e2e::SessionOptions underCallgrind(const std::string& program,
                                   const std::vector<std::string>& arguments) {
  return underTool(Valgrind,
                   {"--tool=callgrind", ToolLog, std::string("--callgrind-out-file=") + ToolOutput},
                   program, arguments);
}

e2e::SessionOptions underStrace(const std::string& program) {
  return underTool(Strace, {"-f", "-c", "-o", ToolOutput}, program, {});
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The instructions of a whole callgrind run, from the "totals:" line of its output.
std::optional<double> totalInstructions(const std::string& output) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("totals: ")) return std::stod(line.substr(8));
  }
  return std::nullopt;
}

// The calls of each system call in strace's summary, whose rows end in the count, the errors
// when there are any, and the name; "total" among them.
std::optional<SyscallCounts> syscallCounts(const std::string& output) {
  std::istringstream lines(output);
  SyscallCounts counts;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
    if (words.size() < 5 || words[0].find_first_not_of("0123456789.") != std::string::npos) {
      continue;
    }
    counts[words.back()] = std::stod(words[3]);
  }
  if (!counts.contains("total")) return std::nullopt;
  return counts;
}

// Takes `count` steps, each once the one before has shown its frame, then quits with `quit`;
// the tool's output. Nothing if a frame did not come or the program did not end well.
std::optional<std::string> countedRun(e2e::SessionOptions options, StepOf walk, int count,
                                      const std::function<bool(e2e::PtyTerminal&)>& ready,
                                      std::string_view quit) {
  e2e::PtyTerminal terminal(std::move(options));
  if (!ready(terminal)) return std::nullopt;
  for (int index = 0; index < count; ++index) {
    Step step = walk(terminal, index);
    if (!step.act() || !terminal.waitFor(step.done, ToolTimeout)) return std::nullopt;
  }
  if (!terminal.send(quit)) return std::nullopt;
  if (terminal.waitExit(ToolTimeout) != e2e::ExitStatus::exited(0)) return std::nullopt;
  return readFile(terminal.gameDirectory().path() / ToolOutput);
}

using RunOf = std::function<std::optional<std::string>(int)>;

// The tool's output of a run of `steps` steps and of a run of twice as many.
struct TwoRuns {
  std::string some, twice;
};

std::optional<TwoRuns> twoRuns(const RunOf& run, int steps) {
  std::optional<std::string> some = run(steps);
  std::optional<std::string> twice = run(2 * steps);
  if (!some || !twice) return std::nullopt;
  return TwoRuns{*some, *twice};
}

// The instructions of a step, from a run of 2 x steps less one of `steps`.
std::optional<double> instructionsPerStep(const RunOf& run, int steps) {
  std::optional<TwoRuns> runs = twoRuns(run, steps);
  if (!runs) return std::nullopt;
  std::optional<double> less = totalInstructions(runs->some);
  std::optional<double> more = totalInstructions(runs->twice);
  if (!less || !more) return std::nullopt;
  return (*more - *less) / steps;
}

// The same for system calls: each name's calls, per key pressed `per` times in the longer run
// more than in the shorter.
std::optional<SyscallCounts> syscallsPerStep(const RunOf& run, int steps, double per) {
  std::optional<TwoRuns> runs = twoRuns(run, steps);
  if (!runs) return std::nullopt;
  std::optional<SyscallCounts> less = syscallCounts(runs->some);
  std::optional<SyscallCounts> more = syscallCounts(runs->twice);
  if (!less || !more) return std::nullopt;
  SyscallCounts perStep;
  for (const auto& [name, calls] : *more) {
    auto before = less->find(name);
    double difference = calls - (before == less->end() ? 0 : before->second);
    if (difference != 0) perStep[name] = difference / per;
  }
  return perStep;
}

// hexedit from the first byte: Down, to row i + 1.
Step hexeditDown(e2e::PtyTerminal& terminal, int i) {
  long offset = 16L * (i + 1);
  return keyStep(terminal, std::string(e2e::keys::ApplicationDown),
                 [&terminal, offset] { return hexeditAt(terminal, offset); });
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
  return instructionsPerStep(
      [&](int steps) {
        return countedRun(underCallgrind(editor, {}), walks::next, steps, ready, "q");
      },
      CallgrindSteps);
}

std::optional<double> hexeditInstructionsPerRow(const std::string& hexedit) {
  if (access(Valgrind, X_OK) != 0 || hexedit.empty()) return std::nullopt;
  return instructionsPerStep(
      [&](int steps) {
        return countedRun(underCallgrind(hexedit, {"OBPZ"}), hexeditDown, steps, startHexedit,
                          "\x18");
      },
      HexeditRows);
}

std::optional<SyscallFigures> editorSyscalls(const std::string& editor, NationSize size) {
  if (access(Strace, X_OK) != 0) return std::nullopt;
  auto ready = [&](e2e::PtyTerminal& terminal) { return toEditorWeaponScreen(terminal, size); };
  auto run = [&](StepOf walk) {
    return
        [&, walk](int steps) { return countedRun(underStrace(editor), walk, steps, ready, "q"); };
  };
  std::optional<SyscallCounts> next =
      syscallsPerStep(run(walks::next), CallgrindSteps, CallgrindSteps);
  // An edit is two steps: g, then the value and Enter.
  std::optional<SyscallCounts> edit =
      syscallsPerStep(run(walks::edit), 2 * StraceEdits, StraceEdits);
  if (!next || !edit) return std::nullopt;
  return SyscallFigures{*next, *edit};
}

}  // namespace bench
