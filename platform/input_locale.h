#pragma once

#include <cstdint>

#include "platform/key_decoder.h"

// How typed bytes are read in the user's locale. Call after setlocale(LC_CTYPE, "").
namespace platform {

// The shortest and longest escape waits ESCDELAY can ask for, in milliseconds: below the first a
// sequence split across two reads would come apart, above the second Esc seems not to work.
inline constexpr int ShortestEscapeWait = 10;
inline constexpr int LongestEscapeWait = 5000;

// The key decoder's settings for this locale and terminal: UTF-8 or the locale's own character
// set for bytes from 128 up, the tty's erase byte, and the escape wait (ESCDELAY when set).
DecoderSettings decoderSettingsForLocale(std::uint8_t eraseByte);

// The escape wait an ESCDELAY value gives, in milliseconds as curses reads it: a number of
// decimal digits, brought into ShortestEscapeWait to LongestEscapeWait. No value (nullptr), or
// one that is not such a number, gives EscapeTimeoutMilliseconds.
int escapeWaitOfDelay(const char* delay);

// What the bytes from 128 up stand for in the current locale's character set, each read alone
// with mbrtowc. A byte that is no character alone (an error, or the first byte of a longer one)
// is refused. In the ASCII locale (C, POSIX), where none is a character, the bytes 128 to 159
// are the C1 controls and a valid UTF-8 character is read whole and refused.
UpperHalf upperHalfOfLocale();

}  // namespace platform
