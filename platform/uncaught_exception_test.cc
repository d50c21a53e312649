/*
 * Checks the message and the SIGABRT of endOnUncaughtException, with a standard exception, another
 * thrown type and none in flight. The first two reach it as the terminate handler, the last by a
 * direct call.
 */
#include "platform/uncaught_exception.h"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <stdexcept>
#include <string>

namespace platform {
namespace {

// A terminate handler takes no arguments, so this one supplies the program name.
[[noreturn]] void endTheTest() {
  endOnUncaughtException("the-test");
}

[[noreturn]] void throwOne(bool standard) {
  if (standard) throw std::runtime_error("the table ran out");
  throw 42;
}

// An exception that leaves a function that may throw none ends the program through the handler.
void throwThroughNoexcept(bool standard) noexcept {
  throwOne(standard);
}

struct UncaughtCase {
  const char* name;
  bool standard;
  const char* said;
};

TEST(UncaughtException, SaysWhatEndedTheProgramAndAborts) {
  const UncaughtCase cases[] = {
      {"a standard exception", true, "the table ran out"},
      {"any other", false, "an unknown exception"},
  };
  for (const UncaughtCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::string expected =
        std::string("^the-test: ended by an error it did not handle: ") + row.said + "\n$";
    // The statement runs in a child process, so neither the abort nor the replaced terminate
    // handler reaches the other tests. The pattern is matched against the child's standard error.
    EXPECT_EXIT(
        {
          std::set_terminate(endTheTest);
          throwThroughNoexcept(row.standard);
        },
        testing::KilledBySignal(SIGABRT), expected);
  }
}

TEST(UncaughtException, WithNoExceptionInFlightSaysSoAndAborts) {
  EXPECT_EXIT(endOnUncaughtException("the-test"), testing::KilledBySignal(SIGABRT),
              "^the-test: ended by an error it did not handle: an unknown exception\n$");
}

}  // namespace
}  // namespace platform
