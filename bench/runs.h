#pragma once

#include <string>

#include "bench/figures.h"

// The frames of the editor on both sizes of nation files, of hexedit and of the floor, taken
// side by side: each kind of step is taken in rounds, one step of every program a round.
namespace bench {

// Fills the editor's, hexedit's (when its path is not empty) and the floor's figures; false if
// a program did not show what it should.
bool measurePrograms(const std::string& editor, const std::string& hexedit, const std::string& echo,
                     AllFigures& figures);

}  // namespace bench
