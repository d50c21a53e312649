#include "platform/console_text.h"

#include "platform/cp437.h"

namespace platform {

namespace {

void appendUtf8(std::string& text, char32_t character) {
  if (character < 0x80) {
    text.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (character >> 6)));
    text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    // U+2302, the glyph of byte 127, goes out as E2 8C 82.
    text.push_back(static_cast<char>(0xE0 | (character >> 12)));
    text.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

std::string rowText(const TextConsole& console, int row, bool utf8) {
  // Compared as a glyph, so that byte 0 is trimmed as well as byte 32.
  int length = ScreenColumns;
  while (length > 0 && cp437ToUnicode(console.cell(row, length - 1).glyph) == U' ') --length;
  std::string text;
  for (int column = 0; column < length; ++column) {
    std::uint8_t glyph = console.cell(row, column).glyph;
    if (utf8) {
      appendUtf8(text, cp437ToUnicode(glyph));
    } else {
      text.push_back(cp437ToAscii(glyph));
    }
  }
  return text;
}

}  // namespace

std::string consoleText(const TextConsole& console, bool utf8) {
  std::string text;
  std::size_t keep = 0;
  for (int row = 0; row < ScreenRows; ++row) {
    std::string line = rowText(console, row, utf8);
    text += line + "\n";
    // The length up to the last row with text: blank rows above it stay, those below are cut, and
    // a blank screen gives an empty text.
    if (!line.empty()) keep = text.size();
  }
  return text.substr(0, keep);
}

std::string printableText(std::string_view text) {
  std::string shown;
  for (char c : text) shown.push_back(c >= 32 && c < 127 ? c : '?');
  return shown;
}

}  // namespace platform
