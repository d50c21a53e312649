#include "fuzz/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace fuzz {

constexpr int LastRow = ModelRows - 1;

// The row that comes in takes the attribute that row 24, column 0 had.
void ScreenModel::scroll() {
  std::uint8_t attribute = cells_[LastRow][0].attribute;
  for (int row = 0; row < LastRow; ++row) cells_[row] = cells_[row + 1];
  cells_[LastRow].fill(ModelCell{' ', attribute});
  changedRows_ = AllModelRows;
}

void ScreenModel::lineFeed() {
  if (cursorRow_ == LastRow) {
    scroll();
  } else {
    ++cursorRow_;
  }
}

void ScreenModel::teletype(std::uint8_t character) {
  if (character == 13) {
    cursorColumn_ = 0;
  } else if (character == 10) {
    lineFeed();
  } else if (character == 8) {
    cursorColumn_ = std::max(cursorColumn_ - 1, 0);
  } else if (character != 7) {
    cells_[cursorRow_][cursorColumn_].glyph = character;
    changedRows_ |= 1u << cursorRow_;
    if (++cursorColumn_ == ModelColumns) {
      cursorColumn_ = 0;
      lineFeed();
    }
  }
}

void ScreenModel::clearScreen() {
  for (auto& row : cells_) row.fill(ModelCell{});
  changedRows_ = AllModelRows;
  cursorRow_ = cursorColumn_ = trackedRow_ = trackedColumn_ = 0;
}

void ScreenModel::placeCursor(int row, int column) {
  trackedRow_ = cursorRow_ = row;
  trackedColumn_ = cursorColumn_ = column;
}

void ScreenModel::setColour(int foreground, int background) {
  attribute_ = static_cast<std::uint8_t>((foreground & 0x0F) | (background & 0x0F) << 4);
}

// Each character goes into its cell; the wrap comes right after the last column, and below
// the last row the screen's own carriage return and line feed scroll it.
void ScreenModel::writeText(std::string_view text) {
  int row = trackedRow_;
  int column = trackedColumn_;
  for (char character : text.substr(0, text.find('\0'))) {
    cells_[row][column] = ModelCell{static_cast<std::uint8_t>(character), attribute_};
    changedRows_ |= 1u << row;
    if (++column == ModelColumns) {
      column = 0;
      if (++row == ModelRows) {
        teletype(13);
        teletype(10);
        row = LastRow;
      }
    }
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  trackedRow_ = row;
  trackedColumn_ = column;
}

void ScreenModel::writeNewline() {
  teletype(13);
  teletype(10);
  trackedRow_ = std::min(trackedRow_ + 1, LastRow);
  trackedColumn_ = 0;
}

// Six characters, right-justified, the sign right before the digits.
void ScreenModel::writeNumber(std::int16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%6d", value);
  writeText(text);
}

std::uint32_t ScreenModel::takeChangedRows() {
  return std::exchange(changedRows_, 0);
}

void ScreenModel::syncCursor() {
  trackedRow_ = cursorRow_;
  trackedColumn_ = cursorColumn_;
}

}  // namespace fuzz
