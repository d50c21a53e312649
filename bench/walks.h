#pragma once

#include "bench/measure.h"

// The steps the benchmarks take with each program, by number from 0. Each kind of walk repeats
// itself, so that it can go on for as many rounds as wanted.
namespace bench::walks {

// The editor from weapon 1: n, on to weapon 2 + i (after 245 comes 1).
Step next(e2e::PtyTerminal& terminal, int i);
// On weapon 1: v, a key at each of the 11 stops that turn the page, and a key at the last stop.
Step list(e2e::PtyTerminal& terminal, int i);
inline constexpr int ListCycle = 13;
// On weapon 1: g and a new range, in turn (i even: g, to its prompt; odd: 90 or 91 and Enter).
Step edit(e2e::PtyTerminal& terminal, int i);
// The terminal one column wider (i even) and back; `done` shows the redrawn screen.
Step resize(e2e::PtyTerminal& terminal, int i, std::function<bool()> done);

// hexedit from the first byte: Down 100 times, then Up 100 times.
Step hexeditRow(e2e::PtyTerminal& terminal, int i);
// hexedit from the first byte: PgDn 15 times, then PgUp 15 times; 15 pages lie within the file.
Step hexeditPage(e2e::PtyTerminal& terminal, int i);

// The floor: a key, echoed.
Step echo(e2e::PtyTerminal& terminal, int i);

}  // namespace bench::walks
