#pragma once

#include <cstdint>

#include "platform/keyboard.h"

// The answer to the file check's question: y to go on, n to quit.
namespace check {

// The answers, as the codes of the upper-case letters and of Ctrl+C.
enum class YesNoAnswer : std::int16_t {
  Yes = 89,   // y or Y
  No = 78,    // n or N
  Break = 3,  // Ctrl+C, which goes on as y does
};

// Waits for y, Y, n, N or Ctrl+C and gives the answer; a key typed ahead is taken at once. Every
// other key, and every key without a character, is taken and ignored. Nothing is echoed.
YesNoAnswer yesNoKey(platform::Keyboard& keyboard);

}  // namespace check
