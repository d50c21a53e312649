#include "support/default_actions.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

constexpr int CannotBeSet = 3;

// Whether a child that takes the signal's default action dies by it. A child that stops is
// killed; one whose signal cannot be set (SIGKILL, the C library's own) counts as not ending.
bool endsAChild(int signalNumber) {
  pid_t child = fork();
  if (child == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    if (sigaction(signalNumber, &byDefault, nullptr) != 0) _exit(CannotBeSet);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signalNumber);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    kill(getpid(), signalNumber);
    _exit(0);
  }
  if (child < 0) return false;
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber;
}

}  // namespace

std::vector<int> signalsThatEndAChild() {
  std::vector<int> ending;
  for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
    if (signalNumber != SIGXFSZ && endsAChild(signalNumber)) ending.push_back(signalNumber);
  }
  return ending;
}

}  // namespace test_support
