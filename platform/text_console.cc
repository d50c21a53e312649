#include "platform/text_console.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

bool onScreen(int row, int column) {
  return row >= 0 && row < ScreenRows && column >= 0 && column < ScreenColumns;
}

}  // namespace

Cell TextConsole::cell(int row, int column) const {
  if (!onScreen(row, column)) return Cell{};
  return cells_[row * ScreenColumns + column];
}

// Compared as memory: the frame writer asks this of every row of every frame.
static_assert(sizeof(Cell) == 2, "a cell is its two bytes");
bool TextConsole::sameRow(const TextConsole& other, int row) const {
  return std::memcmp(rowCells(row), other.rowCells(row), sizeof(Cell) * ScreenColumns) == 0;
}

void TextConsole::blankAll() {
  cells_.fill(Cell{' ', BlankAttribute});
  cursor_ = {0, 0};
}

void TextConsole::scrollUp() {
  std::uint8_t attribute = cell(ScreenRows - 1, 0).attribute;
  std::copy(cells_.begin() + ScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - ScreenColumns, cells_.end(), Cell{' ', attribute});
}

// A cursor below the screen behaves as if it stood on the last row, as the PC's teletype
// output keeps it there; it never writes outside the cells.
void TextConsole::lineFeed() {
  if (cursor_.row >= ScreenRows - 1) {
    scrollUp();
    cursor_.row = ScreenRows - 1;
  } else {
    cursor_.row = std::max(cursor_.row + 1, 0);
  }
}

void TextConsole::teletype(std::uint8_t character) {
  switch (character) {
    case 13:
      cursor_.column = 0;
      return;
    case 10:
      lineFeed();
      return;
    case 7:
      return;
    case 8:
      if (cursor_.column > 0) --cursor_.column;
      return;
    default:
      break;
  }
  int row = std::clamp(cursor_.row, 0, ScreenRows - 1);
  int column = std::clamp(cursor_.column, 0, ScreenColumns - 1);
  cells_[row * ScreenColumns + column].glyph = character;
  cursor_ = {row, column + 1};
  if (cursor_.column >= ScreenColumns) {
    cursor_.column = 0;
    lineFeed();
  }
}

}  // namespace platform
