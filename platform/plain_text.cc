/*
 * Turns console cells into lines of text, and outside text into printable ASCII. Rows are trimmed
 * before conversion, so an empty line marks a blank row.
 */
#include "platform/plain_text.h"

#include "platform/cp437.h"

namespace platform {

namespace {

std::string rowText(const TextConsole& console, int row, bool utf8) {
  int length = ScreenColumns;
  while (length > 0 && cp437ToUnicode(console.cell(row, length - 1).glyph) == U' ') --length;
  std::string glyphs;
  for (int column = 0; column < length; ++column) glyphs.push_back(console.cell(row, column).glyph);
  if (utf8) return cp437ToUtf8(glyphs);
  for (char& glyph : glyphs) glyph = cp437ToAscii(static_cast<std::uint8_t>(glyph));
  return glyphs;
}

}  // namespace

std::string consoleText(const TextConsole& console, bool utf8) {
  std::string text;
  // Length of the text up to the last row with content; blank rows above that one stay as bare
  // newlines.
  std::size_t keep = 0;
  for (int row = 0; row < ScreenRows; ++row) {
    std::string line = rowText(console, row, utf8);
    text += line + "\n";
    if (!line.empty()) keep = text.size();
  }
  return text.substr(0, keep);
}

std::string printableText(std::string_view text) {
  std::string shown;
  // Works bytewise: a two-byte UTF-8 letter becomes two question marks.
  for (char c : text) shown.push_back(c >= 32 && c < 127 ? c : '?');
  return shown;
}

}  // namespace platform
