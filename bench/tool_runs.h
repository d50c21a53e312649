#pragma once

#include <optional>
#include <string>

#include "bench/game.h"

// The figures taken by running a program under a tool in the pseudo-terminal: instructions
// counted by valgrind's callgrind, and system calls traced by strace.
namespace bench {

// Instructions per n step of the editor: a run of many steps less a run of none, divided by the
// steps. Nothing if valgrind is missing or the editor did not show what it should.
std::optional<double> editorInstructionsPerStep(const std::string& editor, NationSize size);
// The same for hexedit's Down.
std::optional<double> hexeditInstructionsPerRow(const std::string& hexedit);

// The system calls of an edit, from reading the Enter that ends the value to waiting for the
// next key.
struct EditCalls {
  int total = 0;
  int onNationFiles = 0;
  std::string byName;  // "close 6, fstat 6, ..." of all of them
};

// The most calls of three edits in one run; nothing if strace is missing or the trace did not
// show the edits.
std::optional<EditCalls> editSystemCalls(const std::string& editor, NationSize size);

}  // namespace bench
