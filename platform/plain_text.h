#pragma once

#include <string>
#include <string_view>

#include "platform/text_console.h"

// Plain text from the console and from outside: the console as lines for a plain terminal, and
// outside text made fit to print in a message.
namespace platform {

// The console's text as lines for a plain terminal or a file: each glyph in UTF-8 (or its ASCII
// stand-in), trailing blanks of each row and blank rows at the bottom left out, each row ended
// by a newline. No byte of it is a control code but the newlines.
std::string consoleText(const TextConsole& console, bool utf8);

// A text from outside (an argument, an environment variable) fit to show in a message: anything
// but printable ASCII becomes '?', so that none of it reaches the terminal as a control code.
std::string printableText(std::string_view text);

}  // namespace platform
