#pragma once

#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/text_console.h"

namespace platform {

// The longest line the console's line editor holds, without the Enter that ends it.
inline constexpr int LineCapacity = 79;

// The console's buffered line input: reads keys until Enter, echoing each accepted character by
// teletype output at the console cursor. Backspace takes back the last character; once
// LineCapacity characters are held further characters are refused with a beep; Enter is echoed
// as a carriage return. Esc gives up the line: nullopt, with the echo left as it stands for the
// caller to redraw. Ctrl+C runs the keyboard's break action. Keys without a character and other
// control characters are ignored; a control byte typed as its glyph (♥ for 3) is taken and
// echoed as that glyph. A paste is taken as typed, up to LineCapacity, and never ends the line.
// Returns the typed bytes without the Enter.
std::optional<std::string> readLine(TextConsole& console, Keyboard& keyboard);

}  // namespace platform
