#pragma once

// What a program does with an exception that nothing catches.
namespace platform {

// Writes "PROGRAM: ended by an error it did not handle: WHAT" to standard error, WHAT being the
// message of the exception in flight (or "an unknown exception" when it is none of the standard
// ones, or when there is none), and aborts: SIGABRT, whose handler restores the terminal.
[[noreturn]] void endOnUncaughtException(const char* program) noexcept;

}  // namespace platform
