#include "platform/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform::terminal_guard {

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

constexpr std::array<int, 10> EndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                               SIGABRT, SIGBUS, SIGFPE, SIGILL,  SIGSYS};

void restoreUserModes() {
  if (!armed.load()) return;
  writeAll(armedModes.fd, armedModes.leave.data(), armedModes.leaveLength);
  tcsetattr(armedModes.fd, TCSADRAIN, &armedModes.userModes);
}

void enterProgramModes() {
  if (!armed.load()) return;
  tcsetattr(armedModes.fd, TCSADRAIN, &armedModes.programModes);
  writeAll(armedModes.fd, armedModes.enter.data(), armedModes.enterLength);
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

// Restores the terminal and dies by the same signal, with its default action.
void onEndingSignal(int signalNumber) {
  restoreUserModes();
  armed = false;
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Restores the terminal, stops as SIGTSTP would, and takes the terminal back on continuing.
void onStop(int) {
  int saved = errno;
  restoreUserModes();
  raiseWithDefaultAction(SIGTSTP);
  // Running again after SIGCONT.
  signal(SIGTSTP, onStop);
  enterProgramModes();
  repaintFlag = true;
  wake();
  errno = saved;
}

void onResize(int) {
  resizedFlag = true;
  wake();
}

void install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

std::size_t copyInto(std::array<char, 256>& target, const std::string& text) {
  std::size_t length = std::min(text.size(), target.size());
  std::memcpy(target.data(), text.data(), length);
  return length;
}

}  // namespace

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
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
  for (int signalNumber : EndingSignals) install(signalNumber, onEndingSignal, SA_ONSTACK);
  install(SIGTSTP, onStop, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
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

void disarm() {
  armed = false;
}

void restoreNow() {
  restoreUserModes();
  armed = false;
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
  restoreNow();
  raiseWithDefaultAction(SIGINT);
  std::_Exit(130);
}

}  // namespace platform::terminal_guard
