#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Code page 437, the PC's text character set.
namespace platform {

// The Unicode glyph of a byte: U+263A for 1, U+2302 for 127, box drawing above 179 ...; the
// byte 0 is a blank (U+0020).
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte that shows a Unicode character, or nullopt when code page 437 does not hold it.
// The ASCII range 32 to 126 maps to itself.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// A printable ASCII stand-in (32 to 126) for a byte, for terminals without UTF-8: ASCII for
// itself, accented letters as their base letter, lines as - | +, blocks as #, the rest as ?.
char cp437ToAscii(std::uint8_t byte);

// Appends a Unicode character to a text in UTF-8.
void appendUtf8(std::string& text, char32_t character);

// The glyphs of a run of bytes as UTF-8 text: every byte round-trips through unicodeToCp437.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace platform
