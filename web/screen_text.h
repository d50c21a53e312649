#pragma once

#include <string>

#include "platform/text_console.h"

// The console as the page's screen reader mirror holds it.
namespace web {

// The 25 rows, each glyph as its Unicode character in UTF-8, trailing blanks (spaces and the
// byte 0, which shows as one) left out, each row ended by a newline.
std::string screenText(const platform::TextConsole& console);

}  // namespace web
