#pragma once

#include <string>

#include "bench/figures.h"

// Start-up to the complete first frame: the editor on both sizes of nation files, hexedit (when
// its path is not empty) and the floor, started in turn, round after round.
namespace bench {

bool measureStartups(const std::string& editor, const std::string& hexedit, const std::string& echo,
                     AllFigures& figures);

}  // namespace bench
