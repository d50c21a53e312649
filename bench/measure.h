#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_terminal.h"

// What the benchmarks measure of a program in a pseudo-terminal: the frame an action brings, the
// first frame after start, and the counters the kernel keeps of the process.
namespace bench {

// A frame is complete once the program has sent nothing for this long. Every program measured
// writes a frame at once, so the gap only delays the measurement; the time taken is that of the
// last byte read, not the end of the gap.
inline constexpr e2e::Milliseconds QuietGap{20};

// What the kernel counts for a process.
struct ProcessCounters {
  long ticks = -1;                 // user and system CPU time in clock ticks (/proc/PID/stat)
  long long nanoseconds = -1;      // time on a processor (/proc/PID/schedstat)
  long long contextSwitches = -1;  // voluntary and involuntary (/proc/PID/status)
  long peakKilobytes = -1;         // peak resident memory, VmHWM (/proc/PID/status)
};

// What a process holds in memory now, from /proc/PID/smaps_rollup and /proc/PID/status; -1
// where it cannot be read.
struct Memory {
  long privateKilobytes = -1;  // Private_Clean plus Private_Dirty
  long pssKilobytes = -1;      // its share of every page it maps
  long peakKilobytes = -1;     // VmHWM
};

Memory readMemory(pid_t pid);

// The machine's load average over the last minute; -1 if it cannot be read.
double loadAverage();

// What the kernel counts now; -1 in the fields it cannot read.
ProcessCounters readCounters(pid_t pid);

// What one action brought: the time from the action (a key written, a change of size) to the
// last byte of its output, the bytes, and the processor time the program spent meanwhile.
struct Frame {
  double milliseconds = 0;
  std::size_t bytes = 0;
  long long cpuNanoseconds = 0;
};

// One step of a program: what to do to the terminal, and what shows that its frame has come.
struct Step {
  std::function<bool()> act;
  std::function<bool()> done;
};

// A step that types the key.
Step keyStep(e2e::PtyTerminal& terminal, std::string key, std::function<bool()> done);

// Does the step and reads until `done` holds and the output has been quiet for QuietGap;
// nothing if no output came or `done` did not come to hold.
std::optional<Frame> frameOf(e2e::PtyTerminal& terminal, const Step& step);

// A program's part of an interleaved run: its terminal, its steps by number from 0, and the
// frames they brought.
struct Walk {
  e2e::PtyTerminal* terminal = nullptr;
  std::function<Step(int)> step;
  std::vector<Frame> frames;
};

// Runs `rounds` rounds, each taking the next step of every walk in turn, so that a change in
// the load of the machine falls on all the programs alike. False if a frame did not come.
bool interleave(const std::vector<Walk*>& walks, int rounds);

// Starts the program and reads until `done` holds and the output is quiet: the time from the
// start to the last byte, and the bytes. Nothing if `done` did not come to hold.
std::optional<Frame> firstFrame(e2e::PtyTerminal& terminal, const std::function<bool()>& done);

// The mean processor time of a step, in microseconds, over `count` steps each taken as soon as
// the one before has brought output and shown what it should, so that the program is never idle
// long; nothing if one did not.
std::optional<double> burstCpu(e2e::PtyTerminal& terminal, int count,
                               const std::function<Step(int)>& step);

// The processor time of frames taken `group` at a time (one piece of work that spans several
// frames, as an edit's g and its value), in microseconds a group: the mean of the groups' sums
// with the tenth of them that cost most and the tenth that cost least left out, so that a step
// that a page fault, an interrupt or a move to another processor fell on does not count. 0 for
// no frames.
double trimmedCpu(const std::vector<Frame>& frames, std::size_t group = 1);

// The median latency, median and largest bytes, and processor time (trimmedCpu) of frames.
struct FrameSummary {
  std::size_t count = 0;
  double medianMilliseconds = 0;
  double medianBytes = 0;
  double maxBytes = 0;
  double cpuMicroseconds = 0;
};

FrameSummary summarize(const std::vector<Frame>& frames);
// The summary of the frames whose place in the list passes the test.
FrameSummary summarizeWhere(const std::vector<Frame>& frames,
                            const std::function<bool(std::size_t)>& picked);

}  // namespace bench
