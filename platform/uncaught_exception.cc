#include "platform/uncaught_exception.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace platform {

void endOnUncaughtException(const char* program) noexcept {
  // Held until the message is written, so that the text what() returns stays alive.
  std::exception_ptr current = std::current_exception();
  const char* message = "an unknown exception";
  if (current) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      message = error.what();
    } catch (...) {
    }
  }
  std::fprintf(stderr, "%s: ended by an error it did not handle: %s\n", program, message);
  std::abort();
}

}  // namespace platform
