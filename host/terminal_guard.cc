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
  termios userModes{};
  termios programModes{};
  std::array<char, 256> leave{};
  std::size_t leaveLength = 0;
  std::array<char, 256> enter{};
  std::size_t enterLength = 0;
};

ArmedModes armedModes;
std::atomic<bool> armed{false};
std::atomic<bool> resizedFlag{false};
std::atomic<bool> repaintFlag{false};
int wakePipe[2] = {-1, -1};
std::array<char, 16384> alternateStack;

// The signals whose default action ends the process, on which the terminal is restored first:
// the asynchronous ones (those an edit holds, platform::HeldSignalNumbers) and the crash
// signals, a fault of the program's own, handled whatever the parent set.
constexpr std::array<int, 7> CrashSignals = {SIGTRAP, SIGSEGV, SIGBUS, SIGFPE,
                                             SIGILL,  SIGABRT, SIGSYS};

// Calls `act` with each signal whose default action ends the process.
template <typename Act>
void forEachEndingSignal(Act act) {
  for (int signalNumber : platform::HeldSignalNumbers) act(signalNumber);
  for (int signalNumber : CrashSignals) act(signalNumber);
}
// The others the program handles: a stop, a continue and a resize.
constexpr std::array<int, 3> FollowedSignals = {SIGTSTP, SIGCONT, SIGWINCH};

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
  sigset_t set;
  sigemptyset(&set);
  forEachEndingSignal([&](int signalNumber) { sigaddset(&set, signalNumber); });
  for (int signalNumber : FollowedSignals) sigaddset(&set, signalNumber);
  return set;
}

void wake() {
  int saved = errno;
  char byte = 1;
  if (wakePipe[1] >= 0) {
    ssize_t ignored = write(wakePipe[1], &byte, 1);
    (void)ignored;  // a full pipe already holds a wake-up
  }
  errno = saved;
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

void onStop(int);

void install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No other handler runs in the middle of one, so that a restore is never cut short.
  action.sa_mask = guardedSignals();
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

// Restores the terminal, stops as SIGTSTP would, and takes the terminal back on continuing.
void onStop(int) {
  int saved = errno;
  if (armed.load()) restoreTerminal();
  raiseWithDefaultAction(SIGTSTP);
  // Running again after SIGCONT.
  install(SIGTSTP, onStop, SA_RESTART);
  if (armed.load()) enterProgramModes();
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
  bool crash =
      std::find(CrashSignals.begin(), CrashSignals.end(), signalNumber) != CrashSignals.end();
  if (!crash && ignoredAtEntry(signalNumber)) return;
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
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
  // A separate stack lets the handler run even when the crash was a stack overflow.
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  sigaltstack(&stack, nullptr);
  forEachEndingSignal(installEndingHandler);
  install(SIGTSTP, onStop, SA_RESTART);
  install(SIGCONT, onContinue, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
  signal(SIGXFSZ, SIG_IGN);
  sigset_t handled = guardedSignals();
  sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

void arm(const Modes& modes) {
  armed = false;
  armedModes.fd = modes.fd;
  armedModes.userModes = modes.userModes;
  armedModes.programModes = modes.programModes;
  armedModes.leaveLength = copyInto(armedModes.leave, modes.leaveSequence);
  armedModes.enterLength = copyInto(armedModes.enter, modes.enterSequence);
  armed = true;
}

void restoreNow() {
  // A signal that comes meanwhile waits until the restore is complete, then ends the program.
  sigset_t handled = guardedSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &handled, &previous);
  if (armed.exchange(false)) restoreTerminal();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

int wakeDescriptor() {
  return wakePipe[0];
}

WakeReasons takeWakeReasons() {
  char buffer[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
  return WakeReasons{resizedFlag.exchange(false), repaintFlag.exchange(false)};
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
