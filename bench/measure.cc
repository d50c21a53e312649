/*
 * Reads a process's counters from /proc, times the frames that steps bring, and boils lists of
 * frames down to a few figures. A step passes through frameOf, which notes the output size,
 * processor time and clock before acting, and frameAfter, which waits for the output and takes the
 * differences. interleave collects such frames for several programs, while burstCpu skips the
 * quiet gap between steps and gives one mean. The summaries work on the collected frames alone and
 * touch no terminal.
 */
#include "bench/measure.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>

namespace bench {

namespace {

std::string procPath(pid_t pid, const char* name) {
  return "/proc/" + std::to_string(pid) + "/" + name;
}

// utime (field 14) plus stime (field 15) of /proc/PID/stat; -1 if it cannot be read.
long statTicks(pid_t pid) {
  std::ifstream file(procPath(pid, "stat"));
  std::string stat((std::istreambuf_iterator<char>(file)), {});
  // The command name stands in parentheses and may itself hold spaces or a ')', so the fields are
  // counted from the last one.
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos || end + 2 > stat.size()) return -1;
  std::istringstream fields(stat.substr(end + 2));
  std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
  // The list starts at field 3, the state, so field 14 is values[11] and field 15 is values[12].
  if (values.size() < 13) return -1;
  return std::stol(values[11]) + std::stol(values[12]);
}

long long schedNanoseconds(pid_t pid) {
  std::ifstream file(procPath(pid, "schedstat"));
  long long nanoseconds = -1;
  // A failed parse can store 0 in the variable, which would pass for a real time, hence the
  // explicit -1.
  if (!(file >> nanoseconds)) return -1;
  return nanoseconds;
}

// Adds the switches and the peak memory from /proc/PID/status.
void readStatus(pid_t pid, ProcessCounters& counters) {
  std::ifstream file(procPath(pid, "status"));
  std::string key;
  long long value = 0;
  long long switches = 0;
  int found = 0;
  // Goes word by word, not line by line: names, values and units that are not one of the three
  // keys are passed over.
  while (file >> key) {
    bool isSwitches = key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:";
    if (!isSwitches && key != "VmHWM:") continue;
    if (!(file >> value)) break;
    if (isSwitches) {
      switches += value;
      ++found;
    } else {
      counters.peakKilobytes = static_cast<long>(value);
    }
  }
  // With only one of the two counts the sum would be too low, so the field stays at -1. The peak
  // does not depend on this.
  if (found == 2) counters.contextSwitches = switches;
}

}  // namespace

Memory readMemory(pid_t pid) {
  Memory memory;
  memory.peakKilobytes = readCounters(pid).peakKilobytes;
  std::ifstream file(procPath(pid, "smaps_rollup"));
  long privateKilobytes = 0;
  int privateFound = 0;
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string key;
    long value = 0;
    if (!(fields >> key >> value)) continue;  // the first line names the range
    if (key == "Pss:") memory.pssKilobytes = value;
    if (key == "Private_Clean:" || key == "Private_Dirty:") {
      privateKilobytes += value;
      ++privateFound;
    }
  }
  // Like the switches, the sum counts only if both of its lines were found: 300 clean and 1200
  // dirty give 1500.
  if (privateFound == 2) memory.privateKilobytes = privateKilobytes;
  return memory;
}

double loadAverage() {
  std::ifstream file("/proc/loadavg");
  double load = -1;
  file >> load;
  return file ? load : -1;
}

// Each source fails by itself, so one field can be -1 while the others hold values.
ProcessCounters readCounters(pid_t pid) {
  ProcessCounters counters;
  counters.ticks = statTicks(pid);
  counters.nanoseconds = schedNanoseconds(pid);
  readStatus(pid, counters);
  return counters;
}

namespace {

// Reads until the output has been quiet for QuietGap; gives the time of the last byte read.
e2e::Clock::time_point readToQuiet(e2e::PtyTerminal& terminal, e2e::Clock::time_point last) {
  std::size_t seen = terminal.output().size();
  auto more = [&] { return terminal.output().size() > seen; };
  // `more` sees `seen` by reference, so updating it makes the next wait ask for output beyond what
  // has just been counted.
  while (terminal.waitFor(more, QuietGap)) {
    last = e2e::Clock::now();
    seen = terminal.output().size();
  }
  return last;
}

// Reads the output that follows `sent` until `done` holds and it is quiet.
std::optional<Frame> frameAfter(e2e::PtyTerminal& terminal, e2e::Clock::time_point sent,
                                std::size_t before, long long cpuBefore,
                                const std::function<bool()>& done) {
  auto more = [&] { return terminal.output().size() > before; };
  // New output has to come first, because `done` may already hold on the screen from before the
  // action.
  if (!terminal.waitFor(more) || !terminal.waitFor(done)) return std::nullopt;
  e2e::Clock::time_point last = readToQuiet(terminal, e2e::Clock::now());
  std::chrono::duration<double, std::milli> elapsed = last - sent;
  // Read after the quiet gap, so work the program does just after its last byte is counted too.
  long long cpu = readCounters(terminal.pid()).nanoseconds - cpuBefore;
  return Frame{elapsed.count(), terminal.output().size() - before, cpu};
}

}  // namespace

// The key is copied into the step but the terminal is held by reference, so the terminal has to
// outlive the step.
Step keyStep(e2e::PtyTerminal& terminal, std::string key, std::function<bool()> done) {
  return Step{[&terminal, key] { return terminal.send(key); }, std::move(done)};
}

std::optional<Frame> frameOf(e2e::PtyTerminal& terminal, const Step& step) {
  std::size_t before = terminal.output().size();
  // The counters are read before the clock starts, which keeps the cost of reading /proc out of
  // the latency.
  long long cpu = readCounters(terminal.pid()).nanoseconds;
  e2e::Clock::time_point sent = e2e::Clock::now();
  if (!step.act()) return std::nullopt;
  return frameAfter(terminal, sent, before, cpu, step.done);
}

bool interleave(const std::vector<Walk*>& walks, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    for (Walk* walk : walks) {
      // The step is made only when its turn comes. Two walks over two rounds run as A0, B0, A1,
      // B1, and after a failure the frames already collected stay in their walks.
      std::optional<Frame> frame = frameOf(*walk->terminal, walk->step(round));
      if (!frame) return false;
      walk->frames.push_back(*frame);
    }
  }
  return true;
}

std::optional<Frame> firstFrame(e2e::PtyTerminal& terminal, const std::function<bool()>& done) {
  e2e::Clock::time_point start = e2e::Clock::now();
  if (!terminal.start()) return std::nullopt;
  // A new process has no earlier output or processor time to subtract, hence the zeros. The clock
  // started before the launch, so that is part of the time.
  return frameAfter(terminal, start, 0, 0, done);
}

// Reads the processor time only before the first step and after the last, so the figure covers
// whatever the program does in between. `count` has to be above 0, as the total is divided by it.
std::optional<double> burstCpu(e2e::PtyTerminal& terminal, int count,
                               const std::function<Step(int)>& step) {
  long long before = readCounters(terminal.pid()).nanoseconds;
  for (int index = 0; index < count; ++index) {
    Step next = step(index);
    // This `before` is an output size and hides the processor time of the same name inside the
    // loop.
    std::size_t before = terminal.output().size();
    auto more = [&] { return terminal.output().size() > before; };
    // A list page shows the same prompt as the page before: its frame has come once output has.
    if (!next.act() || !terminal.waitFor(more) || !terminal.waitFor(next.done)) {
      return std::nullopt;
    }
  }
  // Lets the last step finish its output, so that its work falls before the closing reading.
  readToQuiet(terminal, e2e::Clock::now());
  long long after = readCounters(terminal.pid()).nanoseconds;
  // 3,000,000 ns over 100 steps give 30 microseconds a step.
  return static_cast<double>(after - before) / 1000.0 / count;
}

namespace {

// Takes a copy because it sorts, which leaves the caller's order alone. An even count gives the
// mean of the middle two: 1, 2, 3 and 10 give 2.5.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

double trimmedCpu(const std::vector<Frame>& frames, std::size_t group) {
  std::vector<double> sums;
  // Frames left over at the end that do not fill a group are dropped: 7 frames in pairs give 3
  // sums. `group` has to be at least 1, since the loop advances by it.
  for (std::size_t from = 0; from + group <= frames.size(); from += group) {
    long long nanoseconds = 0;
    for (std::size_t index = from; index < from + group; ++index) {
      nanoseconds += frames[index].cpuNanoseconds;
    }
    sums.push_back(static_cast<double>(nanoseconds) / 1000.0);
  }
  if (sums.empty()) return 0;
  std::sort(sums.begin(), sums.end());
  // Rounds down, so 25 sums lose 2 at each end and 21 are averaged, while fewer than 10 lose none.
  // Something is always left to divide by.
  std::size_t cut = sums.size() / 10;
  auto first = sums.begin() + static_cast<std::ptrdiff_t>(cut);
  auto last = sums.end() - static_cast<std::ptrdiff_t>(cut);
  return std::accumulate(first, last, 0.0) / static_cast<double>(last - first);
}

FrameSummary summarize(const std::vector<Frame>& frames) {
  std::vector<double> times;
  std::vector<double> bytes;
  for (const Frame& frame : frames) {
    times.push_back(frame.milliseconds);
    bytes.push_back(static_cast<double>(frame.bytes));
  }
  FrameSummary summary;
  summary.count = frames.size();
  // The largest element of an empty list cannot be read, so a summary of no frames keeps its
  // zeros.
  if (frames.empty()) return summary;
  summary.medianMilliseconds = median(times);
  summary.medianBytes = median(bytes);
  summary.maxBytes = *std::max_element(bytes.begin(), bytes.end());
  summary.cpuMicroseconds = trimmedCpu(frames);
  return summary;
}

FrameSummary summarizeWhere(const std::vector<Frame>& frames,
                            const std::function<bool(std::size_t)>& picked) {
  std::vector<Frame> kept;
  for (std::size_t index = 0; index < frames.size(); ++index) {
    // The test gets the place in the full list, not among the frames kept, so a caller can pick
    // every second step by its number.
    if (picked(index)) kept.push_back(frames[index]);
  }
  return summarize(kept);
}

}  // namespace bench
