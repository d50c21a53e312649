#pragma once

#include <optional>
#include <string>

#include "bench/figures.h"
#include "bench/game.h"

// What valgrind's callgrind and strace count of a program in the pseudo-terminal. Each figure is
// a run of 2N keys less a run of N, divided by N, so that start-up, the first keys and the quit
// cancel out.
namespace bench {

// Instructions per n step of the editor; nothing if valgrind is missing or the editor did not
// show what it should.
std::optional<double> editorInstructionsPerStep(const std::string& editor, NationSize size);
// The same for hexedit's Down.
std::optional<double> hexeditInstructionsPerRow(const std::string& hexedit);

// System calls per n step and per edit, by name (strace -f -c); nothing if strace is missing or
// the editor did not show what it should.
std::optional<SyscallFigures> editorSyscalls(const std::string& editor, NationSize size);

}  // namespace bench
