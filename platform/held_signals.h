#pragma once

#include <signal.h>

// The signals that end a program, held back while it writes the nation files, so that a change
// goes into every file or, if it was never begun, into none.
namespace platform {

// The signals held: TERM HUP INT QUIT PIPE USR1 USR2 ALRM VTALRM PROF XCPU STKFLT PWR. The
// crash signals (SEGV BUS FPE ILL TRAP ABRT SYS) are never held: they report a fault of this
// very thread, and blocking one that a real fault raises is undefined behaviour.
inline constexpr int HeldSignalNumbers[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT,   SIGPIPE,
                                            SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
                                            SIGXCPU, SIGSTKFLT, SIGPWR};

// While it lives, blocks every asynchronous signal whose default action ends the program
// (HeldSignalNumbers, sigprocmask); one that comes meanwhile stays pending and takes effect, its
// handler run or the program ended, as soon as the object is destroyed and the previous mask is
// back. It cannot fail on these signals.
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
