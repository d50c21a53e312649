#include "platform/held_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "support/default_actions.h"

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

// Runs the body in a child and gives its exit status (or 128 + its signal): the crash signals'
// actions it changes stay out of the test process.
int inChild(const std::function<int()>& body) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HeldSignals, TheEndingSignalsAreThoseWhoseDefaultActionEndsAProcess) {
  EXPECT_EQ(endingSignals().all, test_support::signalsThatEndAChild());
  std::vector<int> joined = endingSignals().asynchronous;
  joined.insert(joined.end(), endingSignals().crash.begin(), endingSignals().crash.end());
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(joined, endingSignals().all);
}

// Every asynchronous ending signal raised while held waits, and is delivered once it is let go;
// the mask is as before. The crash signals stay open: blocking one that a real fault raises is
// undefined.
TEST(HeldSignals, DelayEndingSignalsUntilReleased) {
  const std::vector<int>& asynchronous = endingSignals().asynchronous;
  std::vector<struct sigaction> previous(asynchronous.size());
  struct sigaction handler {};
  handler.sa_handler = count;
  sigemptyset(&handler.sa_mask);
  for (std::size_t i = 0; i < asynchronous.size(); ++i) {
    ASSERT_EQ(sigaction(asynchronous[i], &handler, &previous[i]), 0);
  }
  received = 0;
  {
    HeldSignals held;
    for (int signal : asynchronous) {
      EXPECT_TRUE(blocked(signal)) << signal;
      raise(signal);
    }
    for (int signal : endingSignals().crash) EXPECT_FALSE(blocked(signal)) << signal;
    EXPECT_FALSE(blocked(SIGWINCH));
    EXPECT_EQ(received, 0);
  }
  EXPECT_EQ(received, static_cast<int>(asynchronous.size()));
  for (std::size_t i = 0; i < asynchronous.size(); ++i) {
    EXPECT_FALSE(blocked(asynchronous[i]));
    sigaction(asynchronous[i], &previous[i], nullptr);
  }
}

// A crash signal sent by another process during a hold waits for its end; one the program raises
// itself acts at once.
TEST(HeldSignals, ACrashSignalFromOutsideWaitsAndOneRaisedWithinDoesNot) {
  for (int crash : endingSignals().crash) {
    SCOPED_TRACE(sigabbrev_np(crash));
    int status = inChild([crash] {
      // Every crash signal is set, as the terminal's guard sets them.
      for (int each : endingSignals().crash) signal(each, count);
      received = 0;
      pid_t holder = getpid();
      {
        HeldSignals held;
        if (fork() == 0) {
          kill(holder, crash);
          _exit(0);
        }
        wait(nullptr);
        if (received != 0) return 11;
        raise(crash);
        if (received != 1) return 12;
      }
      return received == 2 ? 0 : 13;
    });
    EXPECT_EQ(status, 0);
  }
}

// A real fault during a hold ends the program at once, by its signal.
TEST(HeldSignals, ARealFaultIsNeverHeld) {
  int status = inChild([] {
    HeldSignals held;
    __builtin_trap();
    return 0;
  });
  EXPECT_EQ(status, 128 + SIGILL);
}

}  // namespace
}  // namespace platform
