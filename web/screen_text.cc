/*
 * Builds the text row by row, measuring each row back from its right edge first, so blanks between
 * words stay and an all-blank row gives only its newline.
 */
#include "web/screen_text.h"

#include "platform/cp437.h"

namespace web {

std::string screenText(const platform::TextConsole& console) {
  std::string text;
  for (int row = 0; row < platform::ScreenRows; ++row) {
    const platform::Cell* cells = console.rowCells(row);
    int end = platform::ScreenColumns;
    while (end > 0 && (cells[end - 1].glyph == ' ' || cells[end - 1].glyph == 0)) --end;
    for (int column = 0; column < end; ++column) {
      platform::appendUtf8(text, platform::cp437ToUnicode(cells[column].glyph));
    }
    text += '\n';
  }
  return text;
}

}  // namespace web
