#pragma once

#include <signal.h>

#include <vector>

// The signals that end a program, found once from their default actions, and their holding while
// the program writes the nation files, so that a change goes into every file or, if it was never
// begun, into none.
namespace platform {

// Every signal from 1 to SIGRTMAX whose default action ends the process and that a program can
// handle: all but those that stop, continue or are ignored by default, SIGKILL, those the C
// library keeps for itself, and SIGXFSZ, which the programs ignore so that a write beyond the
// file-size limit fails with EFBIG instead. Found once, at the first call.
struct EndingSignals {
  std::vector<int> all;
  // Those that report a fault of the thread that gets them (SEGV BUS FPE ILL TRAP ABRT SYS).
  std::vector<int> crash;
  // The others, which come only from outside: these are blocked while changes are written.
  std::vector<int> asynchronous;
  sigset_t allSet;
  sigset_t asynchronousSet;
};
const EndingSignals& endingSignals();

// Whether a signal is one of those that report a fault of the thread itself.
bool isCrashSignal(int signalNumber);

// While it lives, blocks every asynchronous ending signal (sigprocmask); one that comes meanwhile
// stays pending and takes effect, its handler run or the program ended, as soon as the object is
// destroyed and the previous mask is back. A crash signal sent by another process meanwhile is
// remembered and raised again then too; a real fault is never held and acts at once: a filter
// put in front of the crash signals' actions hands it on to them (a program that sets those
// actions after a hold sets them all, as the terminal's guard does). Nests. It cannot fail on
// these signals.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace platform
