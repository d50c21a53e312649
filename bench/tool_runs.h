#pragma once

#include <optional>
#include <string>

#include "bench/game.h"

// Instructions counted by valgrind's callgrind, with the program in the pseudo-terminal.
namespace bench {

// Instructions per n step of the editor: a run of 2N steps less a run of N, divided by N, so
// that start-up, the first steps and the quit cancel out. Nothing if valgrind is missing or the
// editor did not show what it should.
std::optional<double> editorInstructionsPerStep(const std::string& editor, NationSize size);
// The same for hexedit's Down.
std::optional<double> hexeditInstructionsPerRow(const std::string& hexedit);

}  // namespace bench
