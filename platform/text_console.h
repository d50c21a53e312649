#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The PC's 80x25 colour text console as plain memory: cells of a code page 437 byte and an
// attribute byte, and a visible cursor. No I/O: the terminal host shows it, tests read it.
namespace platform {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;
inline constexpr std::uint8_t BlankAttribute = 0x07;

struct Cell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = BlankAttribute;
  bool operator==(const Cell&) const = default;
};

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

class TextConsole {
 public:
  TextConsole() { blankAll(); }

  // The cell at (row, column); a position off the screen reads as a blank cell.
  Cell cell(int row, int column) const;
  // Stores a glyph and attribute without moving the cursor; a position off the screen is ignored.
  void storeCell(int row, int column, std::uint8_t glyph, std::uint8_t attribute) {
    if (row < 0 || row >= ScreenRows || column < 0 || column >= ScreenColumns) return;
    cells_[static_cast<std::size_t>(row) * ScreenColumns + column] = Cell{glyph, attribute};
  }

  // Stores the bytes of a text from (row, column) on in one attribute, without moving the
  // cursor; the whole run must lie within one row on the screen.
  void storeRun(int row, int column, std::string_view text, std::uint8_t attribute) {
    Cell* cell = &cells_[static_cast<std::size_t>(row) * ScreenColumns + column];
    for (char glyph : text) *cell++ = Cell{static_cast<std::uint8_t>(glyph), attribute};
  }
  // Moves the visible cursor; positions off the screen are kept as given (the PC does no check)
  // and shown clamped to the screen.
  void moveCursor(int row, int column) { cursor_ = {row, column}; }
  CursorPosition cursor() const { return cursor_; }

  // Teletype output of one character at the cursor: 13 returns to column 0, 10 moves down a row
  // (scrolling on row 24), 7 does nothing here (the keyboard beeps), 8 moves one column left;
  // any other byte is stored keeping the cell's attribute and advances the cursor with wrap.
  void teletype(std::uint8_t character);

  // Every cell a space with attribute 0x07, the cursor at row 0, column 0.
  void blankAll();
  // Video mode 3: the 80x25 colour text mode, which blanks the screen and homes the cursor.
  void setTextMode() { blankAll(); }

  // Scrolls rows 1..24 up by one; the new row 24 takes the attribute of row 24, column 0.
  void scrollUp();

  // Whether a row holds the same cells as that row of another console.
  bool sameRow(const TextConsole& other, int row) const;

  // The 80 cells of a row, which must be on the screen (0 to 24), for reading a row at a time.
  const Cell* rowCells(int row) const {
    return &cells_[static_cast<std::size_t>(row) * ScreenColumns];
  }
  // Copies a row (0 to 24) of another console into this one.
  void copyRow(const TextConsole& other, int row) {
    std::copy_n(other.rowCells(row), ScreenColumns,
                &cells_[static_cast<std::size_t>(row) * ScreenColumns]);
  }

  bool operator==(const TextConsole&) const = default;

 private:
  void lineFeed();

  std::array<Cell, ScreenRows * ScreenColumns> cells_;
  CursorPosition cursor_;
};

}  // namespace platform
