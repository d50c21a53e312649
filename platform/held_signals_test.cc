#include "platform/held_signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t received = 0;

void count(int) {
  received = received + 1;
}

bool blocked(int signal) {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

// A signal raised while held waits, and is delivered once it is let go; the mask is as before.
TEST(HeldSignals, DelayEndingSignalsUntilReleased) {
  struct sigaction handler {
  }, previous{};
  handler.sa_handler = count;
  sigemptyset(&handler.sa_mask);
  ASSERT_EQ(sigaction(SIGHUP, &handler, &previous), 0);
  received = 0;
  {
    HeldSignals held;
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                       SIGVTALRM, SIGPROF, SIGXCPU, SIGSTKFLT, SIGPWR}) {
      EXPECT_TRUE(blocked(signal)) << signal;
    }
    // The crash signals stay open: blocking one that a real fault raises is undefined.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
      EXPECT_FALSE(blocked(signal)) << signal;
    }
    EXPECT_FALSE(blocked(SIGWINCH));
    raise(SIGHUP);
    EXPECT_EQ(received, 0);
  }
  EXPECT_EQ(received, 1);
  EXPECT_FALSE(blocked(SIGHUP));
  sigaction(SIGHUP, &previous, nullptr);
}

}  // namespace
}  // namespace platform
