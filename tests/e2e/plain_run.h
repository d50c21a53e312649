#pragma once

#include <string>

#include "e2e/launch.h"

// Runs a program with no terminal at all: standard input a pipe holding a given text, standard
// output and error pipes that are read back.
namespace e2e {

struct PlainRunResult {
  ExitStatus status;  // Running if it did not end within the time-out (it is killed then)
  std::string out;
  std::string err;
};

// Runs the program in a fresh game directory with the same controlled environment as a
// terminal session; its size fields are not used.
PlainRunResult runWithoutTerminal(const SessionOptions& options, const std::string& input = "",
                                  Milliseconds timeout = DefaultTimeout);

}  // namespace e2e
