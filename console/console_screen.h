#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_console.h"

// The text screen as one client sees it: a tracked cursor, a line width for wrapping and the
// current colour. The editor and the start-up file check each hold their own.
namespace console {

// A PC colour byte: foreground in bits 0 to 3, background in bits 4 to 7.
using TextAttribute = std::uint8_t;

class ConsoleScreen {
 public:
  explicit ConsoleScreen(platform::TextConsole& console) : console_(console) {}

  // Every cell a space in 0x07, tracked and visible cursor at (0, 0); the colour is kept.
  void clearScreen();
  // The 80x25 colour text mode: blank screen in 0x07, line width 80, cursor at (0, 0).
  void selectTextMode();
  // Sets the tracked and visible cursor to the low 8 bits of row and column; no range check.
  void placeCursor(std::int16_t row, std::int16_t column);
  // Current attribute = (foreground AND 15) + 16 * (background AND 15); affects later writes.
  void setColour(std::int16_t foreground, std::int16_t background);
  // Writes the text up to its first zero byte (at most 80 characters) at the tracked cursor in
  // the current attribute, wrapping after the last column and scrolling below row 24.
  void writeText(std::string_view text);
  // Carriage return and line feed at the visible cursor; the tracked cursor goes to column 0 of
  // the next row, at most row 24.
  void writeNewline();
  // writeText of numberText(value).
  void writeNumber(std::int16_t value);
  // Tracked cursor = visible cursor.
  void syncCursor();

  TextAttribute attribute() const { return attribute_; }
  std::uint8_t row() const { return row_; }
  std::uint8_t column() const { return column_; }
  std::uint8_t lineWidth() const { return lineWidth_; }
  platform::TextConsole& console() { return console_; }

 private:
  // Moves a write position one cell on, wrapping at the line width and scrolling below row 24.
  void stepPastCell(int& row, int& column);

  platform::TextConsole& console_;
  std::uint8_t row_ = 0;
  std::uint8_t column_ = 0;
  std::uint8_t lineWidth_ = 80;
  TextAttribute attribute_ = 0x07;
};

// A signed 16-bit number as exactly six characters: spaces, the sign place (a minus sign or a
// space) and the digits, right-justified. -32768 gives "-32768", 7 gives "     7".
std::string numberText(std::int16_t value);

}  // namespace console
