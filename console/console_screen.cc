#include "console/console_screen.h"

#include <algorithm>

namespace console {

namespace {

constexpr int LastRow = platform::ScreenRows - 1;
constexpr std::uint8_t CarriageReturn = 13;
constexpr std::uint8_t LineFeed = 10;

}  // namespace

void ConsoleScreen::clearScreen() {
  console_.blankAll();
  row_ = 0;
  column_ = 0;
}

void ConsoleScreen::selectTextMode() {
  console_.setTextMode();
  lineWidth_ = platform::ScreenColumns;
  row_ = 0;
  column_ = 0;
}

void ConsoleScreen::placeCursor(std::int16_t row, std::int16_t column) {
  row_ = static_cast<std::uint8_t>(row);
  column_ = static_cast<std::uint8_t>(column);
  console_.moveCursor(row_, column_);
}

void ConsoleScreen::setColour(std::int16_t foreground, std::int16_t background) {
  attribute_ = static_cast<TextAttribute>((foreground & 15) + 16 * (background & 15));
}

// Each character is stored in its cell directly, so control bytes show as glyphs.
void ConsoleScreen::writeText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return;
  // Text that ends before the last column of an on-screen row neither wraps nor scrolls: it is
  // stored as one run, and the cursor lands just after it, as cell by cell.
  std::size_t end = column_ + text.size();
  if (row_ < platform::ScreenRows && end < lineWidth_ && end <= platform::ScreenColumns) {
    console_.storeRun(row_, column_, text, attribute_);
    column_ = static_cast<std::uint8_t>(end);
    console_.moveCursor(row_, column_);
    return;
  }
  int row = row_;
  int column = column_;
  for (char character : text) {
    console_.storeCell(row, column, static_cast<std::uint8_t>(character), attribute_);
    stepPastCell(row, column);
    console_.moveCursor(row, column);
  }
  row_ = static_cast<std::uint8_t>(row);
  column_ = static_cast<std::uint8_t>(column);
}

// The wrap comes as soon as the last column is written. Below the last row the console's own
// line feed scrolls the screen; the visible cursor then stands at the end of row 24.
void ConsoleScreen::stepPastCell(int& row, int& column) {
  if (++column < lineWidth_) return;
  column = 0;
  if (++row <= LastRow) return;
  console_.teletype(CarriageReturn);
  console_.teletype(LineFeed);
  row = LastRow;
}

void ConsoleScreen::writeNewline() {
  console_.teletype(CarriageReturn);
  console_.teletype(LineFeed);
  row_ = static_cast<std::uint8_t>(std::min(row_ + 1, LastRow));
  column_ = 0;
}

void ConsoleScreen::writeNumber(std::int16_t value) {
  writeText(numberText(value));
}

void ConsoleScreen::syncCursor() {
  platform::CursorPosition cursor = console_.cursor();
  row_ = static_cast<std::uint8_t>(cursor.row);
  column_ = static_cast<std::uint8_t>(cursor.column);
}

std::string numberText(std::int16_t value) {
  // The magnitude taken in 16 unsigned bits keeps -32768 as 32768.
  auto magnitude = static_cast<std::uint16_t>(value < 0 ? -static_cast<int>(value) : value);
  std::string digits = std::to_string(magnitude);
  // Six columns, the digits at the right and the sign (or a blank) just before them. Built in
  // place: GCC 12 at -O3 takes the concatenation of a padded copy for an overlapping memcpy.
  std::string text(6, ' ');
  text.replace(6 - digits.size(), digits.size(), digits);
  if (value < 0) text[5 - digits.size()] = '-';
  return text;
}

}  // namespace console
