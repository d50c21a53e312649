#pragma once

#include <termios.h>

#include <string>

// The terminal modes of an end-to-end session: the ones it starts with, and their comparison
// with the modes a program leaves behind.
namespace e2e {

// The terminal modes a session starts with: a plain cooked mode (line editing, echo, signals,
// CR to NL on input, NL to CR NL on output, UTF-8 erase, Ctrl+C as interrupt).
termios cookedModes();
// Whether two sets of modes agree in every flag, control character and speed.
bool sameModes(const termios& a, const termios& b);
// The fields in which they differ, for a failure message; empty when they agree.
std::string modesDifference(const termios& before, const termios& after);

}  // namespace e2e
