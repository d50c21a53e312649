#pragma once

#include <string>
#include <string_view>

// Weapon names as text for people and other programs: every byte of a name is shown as its code
// page 437 glyph in UTF-8, and a UTF-8 text is turned back into exactly those bytes.
namespace table {

// The name's bytes as UTF-8, each byte as its glyph (0x81 is "ü", 0x01 is "☺").
std::string nameAsUtf8(std::string_view bytes);

// A name read back from UTF-8: its bytes, or why the text cannot be a name.
struct NameFromText {
  std::string bytes;
  std::string fault;  // empty when the text is a name
};

// The bytes of a name written in UTF-8. Refused: text that is not valid UTF-8, a character that
// code page 437 does not hold (the zero character among them), more than 15 characters.
NameFromText nameFromUtf8(std::string_view text);

// The offset of the first byte of a text that is not well-formed UTF-8, or npos when it all is.
std::size_t firstInvalidUtf8(std::string_view text);

// A UTF-8 text in double quotes for a message, with quotes and backslashes escaped and control
// characters as \u escapes and bytes that are not UTF-8 as \x escapes, so that nothing of it
// acts on a terminal. A text longer than `limit` bytes is cut after the character that reaches
// the limit, and "..." marks the cut.
std::string quotedText(std::string_view text, std::size_t limit = std::string_view::npos);

// Appends a name's bytes as quotedText(nameAsUtf8(bytes)) gives them, without a text between.
void appendQuotedName(std::string& out, std::string_view bytes);

}  // namespace table
