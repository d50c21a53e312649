#pragma once

#include <vector>

// What each signal does to a process by default, found by letting children take it: the test's
// own account of which signals end a program, apart from the code's.
namespace test_support {

// The signals from 1 to SIGRTMAX that a child can set to their default action and that then end
// it, SIGXFSZ left out (the programs ignore it on purpose, so that an oversized write fails).
std::vector<int> signalsThatEndAChild();

}  // namespace test_support
