#pragma once

#include <signal.h>

// The signals that end a program, held back while it writes the nation files, so that a change
// goes into every file or, if it was never begun, into none.
namespace platform {

// While it lives, blocks SIGINT, SIGTERM, SIGHUP and SIGQUIT (sigprocmask); one that comes
// meanwhile stays pending and takes effect, its handler run or the program ended, as soon as
// the object is destroyed and the previous mask is back. It cannot fail on these signals.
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
