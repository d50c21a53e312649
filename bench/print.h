#pragma once

#include "bench/figures.h"

// Prints the figures of a run as plain text, one measure a line, each beside its goal.
namespace bench {

void printFigures(const AllFigures& figures);

}  // namespace bench
