#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_screen.h"
#include "platform/keyboard.h"

namespace console {

// Reads one line behind a "?" prompt through the console's line editor. The caller writes its
// own prompt first; the number reads ask again with a new "?" until the line holds a number.
// Esc gives up the read: every read then gives nullopt, and the caller redraws its screen.
// Ctrl+C while a line is read ends the program by the break key's default action.
class LineInput {
 public:
  LineInput(ConsoleScreen& screen, platform::Keyboard& keyboard)
      : screen_(screen), keyboard_(keyboard) {}

  // The typed line, 0 to 79 characters, exactly as typed; nullopt after Esc.
  std::optional<std::string> readText();
  // A signed 16-bit number accepted by parseInt16; refused lines get a new "?". nullopt after Esc.
  std::optional<std::int16_t> readInt16();
  // A signed 32-bit number accepted by parseInt32; refused lines get a new "?". nullopt after Esc.
  std::optional<std::int32_t> readInt32();

 private:
  // Writes "?", throws away waiting keys, reads a line and moves down a row; nullopt after Esc,
  // with the cursor left where the Esc found it.
  std::optional<std::string> readLine();
  // Line reads until the parser accepts one.
  template <typename Number>
  std::optional<Number> readNumber(std::optional<Number> (*parse)(std::string_view));

  ConsoleScreen& screen_;
  platform::Keyboard& keyboard_;
};

// One to five digits, optionally after a leading minus sign, with a magnitude of at most 32767,
// or the minus sign alone (0). Anything else is refused with nullopt. Like every text, the text
// ends at its first zero byte.
std::optional<std::int16_t> parseInt16(std::string_view text);
// One to ten digits, optionally after a leading minus sign, with a magnitude of at most
// 2147483647, or the minus sign alone (0). Anything else is refused with nullopt.
std::optional<std::int32_t> parseInt32(std::string_view text);

}  // namespace console
