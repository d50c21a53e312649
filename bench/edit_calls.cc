// The system calls of an edit, traced with strace -f -y in the pseudo-terminal.

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "bench/tool_runs.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"

namespace bench {

namespace {

constexpr const char* Strace = "/usr/bin/strace";
constexpr const char* Trace = "trace.out";  // in the game directory
// Generous, because strace stops the editor at every system call and slows it down.
constexpr e2e::Milliseconds TraceTimeout{30000};
constexpr int RangeRow = 9;
// Neighbouring values differ, so each edit changes the row that is waited for, and each can be
// found in the trace by its own digits.
constexpr std::array<int, 3> Values = {71, 72, 73};

e2e::SessionOptions traced(const std::string& editor) {
  // The -y option prints the path behind each descriptor, which the patterns in afterValue and
  // countEdit rely on; -o keeps the trace off the terminal, where it would spoil the screen.
  return programOptions(Strace, {"-f", "-qq", "-y", "-o", Trace, editor});
}

bool tracedEdit(e2e::PtyTerminal& terminal, int value) {
  // The leading space makes the match exact: " 71" does not fit a row ending in 171.
  std::string shown = " " + std::to_string(value);
  return terminal.send("g") && terminal.waitForRowText(22, "Enter new range:", TraceTimeout) &&
         terminal.waitSettled(e2e::Milliseconds(50)) &&
         terminal.send(std::to_string(value) + "\r") &&
         terminal.waitFor(
             [&] {
               return showsWeapon(terminal, 1) && terminal.rowText(RangeRow).ends_with(shown);
             },
             TraceTimeout);
}

// Runs the editor under strace through the edits; the lines of the trace.
std::vector<std::string> traceEdits(const std::string& editor, NationSize size) {
  e2e::PtyTerminal terminal(traced(editor));
  if (!writeGame(terminal.gameDirectory(), size) || !terminal.start() ||
      !terminal.waitFor([&] { return e2e::showsTitle(terminal); }, TraceTimeout) ||
      !terminal.send(" ") ||
      !terminal.waitFor([&] { return showsWeapon(terminal, 1); }, TraceTimeout)) {
    return {};
  }
  for (int value : Values) {
    if (!tracedEdit(terminal, value)) return {};
  }
  // The trace is read only after a clean exit, when strace has finished writing it. An empty
  // result makes countEdit find nothing and give nullopt.
  if (!terminal.send("q") || terminal.waitExit(TraceTimeout) != e2e::ExitStatus::exited(0)) {
    return {};
  }
  std::ifstream file(terminal.gameDirectory().path() / Trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::string byName(const std::map<std::string, int>& counts) {
  std::string text;
  for (const auto& [name, count] : counts) {
    text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
  }
  return text;
}

using Lines = std::vector<std::string>;

// The line after the editor's read of the value and Enter; the end if there is none.
Lines::const_iterator afterValue(const Lines& lines, int value) {
  // The backslash is doubled because strace prints a carriage return as the two characters \r, so
  // 71 is looked for as "71\r" with its quotes.
  const std::string typed = "\"" + std::to_string(value) + "\\r\"";
  auto read = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find("read(0<") != std::string::npos && line.find(typed) != std::string::npos;
  });
  // The end is returned as it is, since stepping past it would be undefined.
  return read == lines.end() ? read : read + 1;
}

// The calls after the read of the value and Enter up to the poll that waits without limit.
std::optional<EditCalls> countEdit(const Lines& lines, int value) {
  // Takes the name before the bracket, after an optional process number: "123 write(1" gives
  // write. Signal, exit and resumed lines do not match, so a call split over two lines counts
  // once.
  static const std::regex call(R"(^(?:\d+\s+)?(\w+)\()");
  static const std::regex wait(R"(poll\(.*\], 2, -1\))");
  // Matches a descriptor's path ending in a nation file, as in /OBPZ>, or the bare quoted name.
  // The raw string needs the re delimiter because the pattern itself contains a bracket followed
  // by a quote.
  static const std::regex nationFile(R"re(/OB(PZ|BR|MA|JA|US)>|"OB(PZ|BR|MA|JA|US)")re");
  EditCalls calls;
  std::map<std::string, int> counts;
  auto line = afterValue(lines, value);
  for (; line != lines.end(); ++line) {
    std::smatch match;
    // Tested before counting, so the final wait is left out of the total; polls with a time limit
    // are counted.
    if (std::regex_search(*line, wait)) break;
    if (!std::regex_search(*line, match, call)) continue;
    ++counts[match[1]];
    ++calls.total;
    if (std::regex_search(*line, nationFile)) ++calls.onNationFiles;
  }
  // Either the read was not found or no wait followed it; a partial count would look too low, so
  // none is given.
  if (line == lines.end()) return std::nullopt;
  calls.byName = byName(counts);
  return calls;
}

}  // namespace

// Gives the costliest of the three edits with its own breakdown by name, or nullopt if strace
// cannot be run or any edit is not found whole in the trace. On equal totals the earlier edit
// stays.
std::optional<EditCalls> editSystemCalls(const std::string& editor, NationSize size) {
  if (access(Strace, X_OK) != 0) return std::nullopt;
  std::vector<std::string> lines = traceEdits(editor, size);
  std::optional<EditCalls> most;
  for (int value : Values) {
    std::optional<EditCalls> calls = countEdit(lines, value);
    if (!calls) return std::nullopt;
    if (!most || calls->total > most->total) most = calls;
  }
  return most;
}

}  // namespace bench
