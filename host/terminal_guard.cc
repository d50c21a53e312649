#include "host/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/held_signals.h"

namespace host::terminal_guard {

namespace {

// What the handlers restore, copied into fixed storage so that they never allocate.
struct ArmedModes {
  int fd = -1;
  int input = -1;  // a second descriptor of the terminal, the one read
  termios userModes{};
  termios programModes{};
  std::array<char, 256> leave{};
  std::size_t leaveLength = 0;
  std::array<char, 256> enter{};
  std::size_t enterLength = 0;
};

ArmedModes armedModes;
std::atomic<bool> armed{false};
std::atomic<bool> holding{false};  // the terminal is in the program's modes
std::atomic<bool> resizedFlag{false};
std::atomic<bool> repaintFlag{false};
std::atomic<unsigned> wakeCount{0};
unsigned wakesSeen = 0;
int nullDescriptor = -1;  // reads as the end of input at once
std::array<char, 16384> alternateStack;

// The signals that stop the program, each of which gives the terminal back first; a continue
// and a resize.
constexpr std::array<int, 3> StopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr std::array<int, 2> FollowedSignals = {SIGCONT, SIGWINCH};

// The longest the restore waits for a terminal that takes no output: a stalled terminal must
// not keep the program from ending.
constexpr long RestoreWaitMilliseconds = 150;

long millisecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Writes with the descriptor made non-blocking for the time, waiting for room only until the
// deadline; the descriptor's flags are put back, since the shell shares them.
void writeWithin(int fd, const char* bytes, std::size_t length, long milliseconds) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    long left = milliseconds - millisecondsSince(start);
    if (written == 0 || errno != EAGAIN || left <= 0) break;
    pollfd room{fd, POLLOUT, 0};
    poll(&room, 1, static_cast<int>(left));
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
}

// The one restore: the leave sequence, then the user's modes. TCSANOW, since waiting for the
// output to drain would hang on a stalled terminal; the bytes already written are unaffected.
void restoreTerminal() {
  writeWithin(armedModes.fd, armedModes.leave.data(), armedModes.leaveLength,
              RestoreWaitMilliseconds);
  tcsetattr(armedModes.fd, TCSANOW, &armedModes.userModes);
}

void enterProgramModes() {
  tcsetattr(armedModes.fd, TCSANOW, &armedModes.programModes);
  writeWithin(armedModes.fd, armedModes.enter.data(), armedModes.enterLength,
              RestoreWaitMilliseconds);
}

sigset_t guardedSignals() {
  sigset_t set = platform::endingSignals().allSet;
  for (int signalNumber : StopSignals) sigaddset(&set, signalNumber);
  for (int signalNumber : FollowedSignals) sigaddset(&set, signalNumber);
  return set;
}

// The next read or poll of the input returns at once, whether it has begun or not.
void wake() {
  int saved = errno;
  wakeCount.fetch_add(1);
  if (armedModes.input >= 0 && nullDescriptor >= 0) {
    dup3(nullDescriptor, armedModes.input, O_CLOEXEC);
  }
  errno = saved;
}

bool inForeground() {
  return tcgetpgrp(armedModes.fd) == getpgrp();
}

// Takes the default action of a signal now, from inside a handler or out of one.
void raiseWithDefaultAction(int signalNumber) {
  signal(signalNumber, SIG_DFL);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signalNumber);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signalNumber);
}

// Restores the terminal and dies by the signal, with its default action (or with the status a
// shell gives such a death, should the signal not end the process).
[[noreturn]] void endBySignal(int signalNumber) {
  restoreNow();
  raiseWithDefaultAction(signalNumber);
  std::_Exit(128 + signalNumber);
}

void install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No other handler runs in the middle of one, so that a restore is never cut short.
  action.sa_mask = guardedSignals();
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

// Restores the terminal, stops by the signal, and takes the terminal back on continuing in the
// foreground; in the background it is taken back when the program next reads it, which stops
// the program again until it is brought to the foreground.
void onStop(int signalNumber) {
  int saved = errno;
  if (armed.load() && holding.exchange(false)) restoreTerminal();
  raiseWithDefaultAction(signalNumber);
  // Running again after SIGCONT.
  install(signalNumber, onStop, SA_RESTART);
  if (armed.load() && inForeground()) {
    enterProgramModes();
    holding = true;
  }
  repaintFlag = true;
  wake();
  errno = saved;
}

// Whatever happened meanwhile (a stop by SIGSTOP, another program on the terminal), the
// screen can no longer be assumed.
void onContinue(int) {
  repaintFlag = true;
  wake();
}

void onResize(int) {
  resizedFlag = true;
  wake();
}

bool ignoredAtEntry(int signalNumber) {
  struct sigaction current {};
  return sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// A signal the parent ignored (nohup, a shell's background job) stays ignored: the user asked
// for it to be. SIGHUP included: a terminal that closes ends the input, and the end of input
// ends the program without any signal.
void installEndingHandler(int signalNumber) {
  if (!platform::isCrashSignal(signalNumber) && ignoredAtEntry(signalNumber)) return;
  install(signalNumber, endBySignal, SA_ONSTACK);
}

std::size_t copyInto(std::array<char, 256>& target, const std::string& text) {
  std::size_t length = std::min(text.size(), target.size());
  std::memcpy(target.data(), text.data(), length);
  return length;
}

}  // namespace

bool writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      // A descriptor left non-blocking by the parent: wait for room as a blocking write would.
      pollfd room{fd, POLLOUT, 0};
      if (poll(&room, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

void installSignalHandlers() {
  if (nullDescriptor < 0) nullDescriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // A separate stack lets the handler run even when the crash was a stack overflow.
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  sigaltstack(&stack, nullptr);
  for (int signalNumber : platform::endingSignals().all) installEndingHandler(signalNumber);
  // A stop the parent ignored stays ignored, as the ending signals do.
  for (int signalNumber : StopSignals) {
    if (!ignoredAtEntry(signalNumber)) install(signalNumber, onStop, SA_RESTART);
  }
  install(SIGCONT, onContinue, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
  signal(SIGXFSZ, SIG_IGN);
  sigset_t handled = guardedSignals();
  sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

void arm(const Modes& modes) {
  armed = false;
  if (armedModes.input < 0) armedModes.input = fcntl(modes.fd, F_DUPFD_CLOEXEC, 0);
  armedModes.fd = modes.fd;
  armedModes.userModes = modes.userModes;
  armedModes.programModes = modes.programModes;
  armedModes.leaveLength = copyInto(armedModes.leave, modes.leaveSequence);
  armedModes.enterLength = copyInto(armedModes.enter, modes.enterSequence);
  armed = true;
  tcsetattr(modes.fd, TCSANOW, &modes.programModes);
  holding = true;
  writeAll(modes.fd, modes.enterSequence.data(), modes.enterSequence.size());
}

bool holdsTerminal() {
  return holding.load();
}

// Reading the terminal from the background stops the program (SIGTTIN) until it is in the
// foreground again, where the stop's handler takes the terminal back.
void takeBackInForeground() {
  sigset_t handled = guardedSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &handled, &previous);
  if (armed.load() && !holding.load() && inForeground()) {
    enterProgramModes();
    holding = true;
    repaintFlag = true;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// A shell with job control puts the program in a process group of its own, apart from its own
// and from the session's first; only then is there someone to continue it.
bool suspend() {
  pid_t group = getpgrp();
  if (group == getsid(0) || group == getpgid(getppid())) return false;
  raise(SIGTSTP);
  return true;
}

void restoreNow() {
  // A signal that comes meanwhile waits until the restore is complete, then ends the program.
  sigset_t handled = guardedSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &handled, &previous);
  if (armed.exchange(false) && holding.exchange(false)) restoreTerminal();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Without a second descriptor (none was left to open) the terminal's own is read: a signal then
// ends a blocking read only when it comes during it.
int inputDescriptor() {
  return armedModes.input >= 0 ? armedModes.input : armedModes.fd;
}

bool wokenUp() {
  return wakeCount.load() != wakesSeen;
}

// A signal that comes during the turning back is seen by the count changing: the flags are
// taken again and the descriptor turned back once more.
WakeReasons takeWakeReasons() {
  WakeReasons reasons;
  do {
    wakesSeen = wakeCount.load();
    reasons.resized = resizedFlag.exchange(false) || reasons.resized;
    reasons.repaint = repaintFlag.exchange(false) || reasons.repaint;
    if (armedModes.input >= 0) dup3(armedModes.fd, armedModes.input, O_CLOEXEC);
  } while (wakeCount.load() != wakesSeen);
  return reasons;
}

void endByBreak() {
  endBySignal(SIGINT);
}

void endByHangUp() {
  endBySignal(SIGHUP);
}

void endWithStatus(int status) {
  restoreNow();
  std::exit(status);
}

}  // namespace host::terminal_guard
