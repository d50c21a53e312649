#pragma once

#include "bench/figures.h"
#include "bench/table.h"

// The table that shows the figures of a benchmark run against the goals.
namespace bench {

Table buildTable(const AllFigures& figures);

}  // namespace bench
