#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A second, plain description of the 80x25 text screen and one ConsoleScreen over it, written
// from the rules of the screen's output and kept beside the real one by the console fuzz
// target: after every operation both must hold the same cells and cursors.
namespace fuzz {

inline constexpr int ModelRows = 25;
inline constexpr int ModelColumns = 80;
inline constexpr std::uint32_t AllModelRows = (1u << ModelRows) - 1;

struct ModelCell {
  std::uint8_t glyph = ' ';
  std::uint8_t attribute = 0x07;
};

class ScreenModel {
 public:
  // The screen's own output of one character at the visible cursor: 13 to column 0, 10 a row
  // down (a scroll on the last row), 7 nothing, 8 a column left; any other byte is stored
  // keeping the cell's attribute, and the cursor moves on with wrap.
  void teletype(std::uint8_t character);
  // The client's operations, as the editor calls them.
  void clearScreen();
  void placeCursor(int row, int column);
  void setColour(int foreground, int background);
  void writeText(std::string_view text);
  void writeNewline();
  void writeNumber(std::int16_t value);
  void syncCursor();

  // The rows whose cells changed since the last call, one bit per row, and forgets them.
  std::uint32_t takeChangedRows();

  const ModelCell& cell(int row, int column) const { return cells_[row][column]; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  int trackedRow() const { return trackedRow_; }
  int trackedColumn() const { return trackedColumn_; }
  std::uint8_t attribute() const { return attribute_; }

 private:
  void lineFeed();
  void scroll();

  std::array<std::array<ModelCell, ModelColumns>, ModelRows> cells_{};
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  int trackedRow_ = 0;
  int trackedColumn_ = 0;
  std::uint8_t attribute_ = 0x07;
  std::uint32_t changedRows_ = 0;
};

}  // namespace fuzz
