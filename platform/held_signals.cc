#include "platform/held_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace platform {

namespace {

// The signals whose default action does not end the process: stop, continue and ignore. With
// SIGKILL, which no program can handle, and SIGXFSZ, ignored on purpose, they are left out.
constexpr std::array<int, 10> NotEnding = {SIGSTOP, SIGTSTP, SIGTTIN,  SIGTTOU, SIGCONT,
                                           SIGCHLD, SIGURG,  SIGWINCH, SIGKILL, SIGXFSZ};

constexpr std::array<int, 7> CrashSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                             SIGTRAP, SIGABRT, SIGSYS};

// A signal the C library keeps for itself cannot even be asked about.
bool canBeHandled(int signalNumber) {
  struct sigaction current {};
  return sigaction(signalNumber, nullptr, &current) == 0;
}

EndingSignals findEndingSignals() {
  EndingSignals signals;
  sigemptyset(&signals.allSet);
  sigemptyset(&signals.asynchronousSet);
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
    if (std::find(NotEnding.begin(), NotEnding.end(), signalNumber) != NotEnding.end()) continue;
    if (!canBeHandled(signalNumber)) continue;
    signals.all.push_back(signalNumber);
    sigaddset(&signals.allSet, signalNumber);
    if (isCrashSignal(signalNumber)) {
      signals.crash.push_back(signalNumber);
    } else {
      signals.asynchronous.push_back(signalNumber);
      sigaddset(&signals.asynchronousSet, signalNumber);
    }
  }
  return signals;
}

// How deep the holds are; the crash signals sent from outside meanwhile, one bit each; and the
// actions that were in place before the crash filter, to which it hands everything else.
std::atomic<int> holdDepth{0};
std::atomic<unsigned long long> heldCrashes{0};
// One action per crash signal, in the order of CrashSignals: the whole range of signal numbers
// would be ten kilobytes of memory for seven entries.
std::array<struct sigaction, CrashSignals.size()> chainedActions{};

struct sigaction& chainedActionOf(int signalNumber) {
  auto at = std::find(CrashSignals.begin(), CrashSignals.end(), signalNumber);
  return chainedActions[static_cast<std::size_t>(at - CrashSignals.begin())];
}

unsigned long long bitOf(int signalNumber) {
  return 1ULL << static_cast<unsigned>(signalNumber);
}

// A crash signal sent by another process while changes are written waits like the others; a real
// fault, or one the program raised itself (abort), goes on to the action in place before.
void filterCrash(int signalNumber, siginfo_t* info, void* context) {
  bool sentFromOutside = info != nullptr && info->si_code <= 0 && info->si_pid != getpid();
  if (sentFromOutside && holdDepth.load() > 0) {
    heldCrashes.fetch_or(bitOf(signalNumber));
    return;
  }
  const struct sigaction& next = chainedActionOf(signalNumber);
  if (next.sa_flags & SA_SIGINFO) return next.sa_sigaction(signalNumber, info, context);
  if (next.sa_handler == SIG_IGN && sentFromOutside) return;
  if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN)
    return next.sa_handler(signalNumber);
  // The default action: a fault happens again on return and ends the process; a sent signal is
  // raised again.
  signal(signalNumber, SIG_DFL);
  if (info == nullptr || info->si_code <= 0) raise(signalNumber);
}

// Put in front of the crash signals' actions at the first hold, and again whenever the program
// has set one of them since (one look at the first tells).
void installCrashFilter() {
  struct sigaction current {};
  sigaction(endingSignals().crash.front(), nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == filterCrash) return;
  struct sigaction filter {};
  filter.sa_sigaction = filterCrash;
  filter.sa_flags = SA_SIGINFO | SA_ONSTACK;
  filter.sa_mask = endingSignals().allSet;
  for (int signalNumber : endingSignals().crash) {
    sigaction(signalNumber, &filter, &chainedActionOf(signalNumber));
  }
}

}  // namespace

const EndingSignals& endingSignals() {
  static const EndingSignals signals = findEndingSignals();
  return signals;
}

bool isCrashSignal(int signalNumber) {
  return std::find(CrashSignals.begin(), CrashSignals.end(), signalNumber) != CrashSignals.end();
}

HeldSignals::HeldSignals() {
  installCrashFilter();
  holdDepth.fetch_add(1);
  sigprocmask(SIG_BLOCK, &endingSignals().asynchronousSet, &previous_);
}

HeldSignals::~HeldSignals() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
  if (holdDepth.fetch_sub(1) != 1) return;
  unsigned long long held = heldCrashes.exchange(0);
  for (int signalNumber : endingSignals().crash) {
    if (held & bitOf(signalNumber)) raise(signalNumber);
  }
}

}  // namespace platform
