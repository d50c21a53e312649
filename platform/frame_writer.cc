#include "platform/frame_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/frame_pen.h"
#include "platform/pc_colours.h"

namespace platform {

namespace {

constexpr int LastRow = ScreenRows - 1;
constexpr int LastColumn = ScreenColumns - 1;
// The cost of a move that cannot be made, larger than any that can.
constexpr std::size_t Impossible = 1 << 20;

static_assert(sizeof(Cell) == 2, "cells are compared as memory");

// Where the trailing blanks of a row are erased with el (ScreenColumns: nowhere), and in what.
struct Erase {
  int column = ScreenColumns;
  std::uint8_t attribute = BlankAttribute;
};

// The horizontal moves, cheapest first where they cost the same.
enum class Move { Stay, Text, StepRight, ParmRight, StepLeft, ParmLeft, Column, Return };

struct Plan {
  Move move = Move::Stay;
  std::size_t cost = 0;
  Move afterReturn = Move::Stay;  // the move right from column 0 that follows a Return
};

// One frame: the state of the terminal as the bytes go out, and the choices that keep them few.
class FrameWriter {
 public:
  FrameWriter(ShownFrame& shown, const TextConsole& next, const PreparedCaps& caps,
              std::string& out)
      : shown_(shown),
        next_(next),
        caps_(caps.caps()),
        prepared_(caps.prepared()),
        out_(out),
        image_(shown.image),
        looks_(blankLooks(caps_.depth)),
        pen_(caps, out) {}

  void write() {
    if (shown_.known) {
      CursorPosition at = image_.cursor();
      row_ = at.row;
      column_ = at.column;
      cursorKnown_ = true;
      pen_.assume(shown_.attribute, true);
    } else {
      startFullRedraw();
    }
    for (int row = 0; row < ScreenRows; ++row) {
      if (everyCell_ || !image_.sameRow(next_, row)) drawRow(row);
    }
    finish();
  }

 private:
  // ---- The whole screen ----

  void startFullRedraw() {
    pen_.reset();
    if (!caps_.utf8) {
      out_ += caps_.enableCharset;
      out_ += caps_.exitCharset;
    }
    image_.blankAll();
    if (caps_.clearScreen.empty()) {
      everyCell_ = true;  // nothing can be assumed of any cell: each is written
      return;
    }
    out_ += caps_.clearScreen;
    // Without bce, clear blanks in the terminal's own default colours, which may not be the
    // console's: every cell is painted.
    if (!erasesInColour()) everyCell_ = true;
    row_ = column_ = 0;
    cursorKnown_ = true;
  }

  void finish() {
    pen_.leaveCharset();
    CursorPosition wanted = next_.cursor();
    int row = std::clamp(wanted.row, 0, LastRow);
    int column = std::clamp(wanted.column, 0, LastColumn);
    moveTo(row, column);
    image_.moveCursor(row, column);
    shown_.attribute = pen_.attribute();
    shown_.known = true;
  }

  // ---- One row ----

  // Cells look the same when they are the same, or both blanks that look the same.
  bool sameLook(Cell a, Cell b) const {
    if (a == b) return true;
    if (!isBlank(a) || !isBlank(b)) return false;
    return looks_[a.attribute] == looks_[b.attribute];
  }

  bool differs(int row, int column) const {
    return everyCell_ || !sameLook(image_.rowCells(row)[column], next_.rowCells(row)[column]);
  }

  // Cells are looked at four at a time (eight bytes), as rows mostly hold what they held.
  static bool sameFour(const Cell* a, const Cell* b) {
    return std::memcmp(a, b, 4 * sizeof(Cell)) == 0;
  }

  int firstDifference(int row) const {
    const Cell* shown = image_.rowCells(row);
    const Cell* next = next_.rowCells(row);
    int column = 0;
    if (!everyCell_) {
      while (column < ScreenColumns && sameFour(shown + column, next + column)) column += 4;
    }
    while (column < ScreenColumns && !differs(row, column)) ++column;
    return column;
  }

  int lastDifference(int row, int first) const {
    const Cell* shown = image_.rowCells(row);
    const Cell* next = next_.rowCells(row);
    int end = ScreenColumns;
    if (!everyCell_) {
      while (end - 4 > first && sameFour(shown + end - 4, next + end - 4)) end -= 4;
    }
    int last = end - 1;
    while (last >= first && !differs(row, last)) --last;
    return last;
  }

  // Where the row's trailing blanks can be erased with el instead of written: the last changed
  // cell a blank, and every cell from there to the end a blank that looks as it does.
  Erase eraseFrom(int row, int first, int last) const {
    const Cell* cells = next_.rowCells(row);
    Cell model = cells[last];
    if (caps_.clearToLineEnd.empty() || !isBlank(model) || !canErase(model.attribute)) return {};
    int start = ScreenColumns;
    while (start > first && isBlank(cells[start - 1]) && sameLook(cells[start - 1], model)) {
      --start;
    }
    if (start > last) return {};
    while (start <= last && !differs(row, start)) ++start;
    std::size_t changed = 0;
    for (int column = start; column <= last; ++column) changed += differs(row, column) ? 1 : 0;
    if (changed < caps_.clearToLineEnd.size()) return {};
    return {start, model.attribute};
  }

  // Whether erasing blanks in the colours the pen has set: with bce, or where there are no
  // colours, so that the default rendition is the blank. Otherwise erased cells take the
  // terminal's default background, which may be white.
  bool erasesInColour() const {
    return caps_.backColourErase || caps_.depth == ColourDepth::Monochrome;
  }

  // el blanks in the current background where the terminal erases in colour; reverse video is
  // left out, as terminals differ in whether erased cells take it.
  bool canErase(std::uint8_t attribute) const {
    TerminalStyle style = terminalStyle(attribute, caps_.depth);
    if (style.reverse) return false;
    return erasesInColour() &&
           (caps_.backColourErase ||
            (!style.blink &&
             style.background == terminalStyle(BlankAttribute, caps_.depth).background));
  }

  void drawRow(int row) {
    drawingRow_ = row;
    drawnFrom_ = ScreenColumns;
    drawnTo_ = 0;
    int first = firstDifference(row);
    int last = lastDifference(row, first);
    Erase erase = first < ScreenColumns ? eraseFrom(row, first, last) : Erase{};
    for (int column = first; column <= last && column < erase.column; ++column) {
      if (differs(row, column)) drawCell(row, column);
    }
    if (erase.column < ScreenColumns) eraseRest(row, erase);
    // Every cell now looks as in the next image, but a bottom-right cell left as it was.
    Cell corner = image_.cell(row, LastColumn);
    image_.copyRow(next_, row);
    if (cornerLeft_) image_.storeCell(row, LastColumn, corner.glyph, corner.attribute);
    drawingRow_ = -1;
  }

  void eraseRest(int row, Erase erase) {
    moveTo(row, erase.column);
    pen_.set(erase.attribute);
    out_ += caps_.clearToLineEnd;
  }

  void drawCell(int row, int column) {
    if (row == LastRow && column == LastColumn && caps_.autoMargins && !caps_.eatNewlineGlitch) {
      drawBottomRight();
      return;
    }
    moveTo(row, column);
    Cell cell = next_.rowCells(row)[column];
    // A blank goes out in the rendition in force where its blanks look the same.
    if (!pen_.writesAsItIs(cell)) pen_.set(cell.attribute);
    pen_.glyph(cell.glyph);
    advance();
  }

  // On a terminal that wraps (and so scrolls) as soon as the last column of the last row is
  // written, that cell's glyph is written one to the left and pushed into place by inserting
  // the glyph of column 78 before it. Without a way to insert, the cell is left as it is.
  void drawBottomRight() {
    const std::string& insert = prepared_.insertOne;
    bool insertMode = !caps_.enterInsert.empty() && !caps_.exitInsert.empty();
    if (insert.empty() && !insertMode) {
      cornerLeft_ = true;
      return;
    }
    Cell corner = next_.cell(LastRow, LastColumn);
    Cell before = next_.cell(LastRow, LastColumn - 1);
    moveTo(LastRow, LastColumn - 1);
    pen_.set(corner.attribute);
    pen_.glyph(corner.glyph);
    advance();
    moveTo(LastRow, LastColumn - 1);
    pen_.set(before.attribute);
    out_ += insert.empty() ? caps_.enterInsert : insert;
    pen_.glyph(before.glyph);
    if (insert.empty()) out_ += caps_.exitInsert;
    advance();
  }

  // After a glyph the cursor stands one to the right; past the last column no terminal agrees
  // where it is (wrapped, or waiting to wrap), so the next move places it outright.
  void advance() {
    drawnFrom_ = std::min(drawnFrom_, column_);
    drawnTo_ = std::max(drawnTo_, column_ + 1);
    if (++column_ > LastColumn) cursorKnown_ = false;
  }

  // ---- Cursor moves ----

  std::size_t numberedCost(const NumberedString& numbered, const std::string& text, int first,
                           int second = 0) const {
    if (text.empty()) return Impossible;
    if (!numbered.usable) {
      return caps_.expand != nullptr ? caps_.expand(text, first, second).size() : Impossible;
    }
    return numberedLength(numbered, first, second);
  }

  void emitNumbered(const NumberedString& numbered, const std::string& text, int first,
                    int second = 0) {
    if (numbered.usable) {
      appendNumbered(numbered, first, second, out_);
    } else if (caps_.expand != nullptr) {
      out_ += caps_.expand(text, first, second);
    }
  }

  // Writing the cells between over again moves the cursor too, where they are in the rendition
  // and character set in force. Cells behind the cursor in the row being drawn may be drawn
  // already and are not in the image yet: those are not written again.
  std::size_t textCost(int row, int from, int to, std::size_t limit) const {
    if (row == drawingRow_ && from < drawnTo_ && to > drawnFrom_) {
      return Impossible;
    }
    std::size_t cost = 0;
    const Cell* cells = image_.rowCells(row);
    for (int column = from; column < to && cost < limit; ++column) {
      Cell cell = cells[column];
      if (!pen_.writesAsItIs(cell)) return Impossible;
      cost += pen_.glyphLength(cell.glyph);
    }
    return cost;
  }

  // The cheapest of hpa to `to`, the numbered move and the single steps over `count` cells
  // (right or left); hpa where they cost the same.
  Plan planCounted(int to, int count, bool right) const {
    const PreparedStrings& prepared = prepared_;
    Plan best{Move::Column, numberedCost(prepared.columnAddress, caps_.columnAddress, to)};
    std::size_t numbered = right ? numberedCost(prepared.parmRight, caps_.parmRight, count)
                                 : numberedCost(prepared.parmLeft, caps_.parmLeft, count);
    if (numbered < best.cost) best = {right ? Move::ParmRight : Move::ParmLeft, numbered};
    const std::string& step = right ? caps_.cursorRight : caps_.cursorLeft;
    std::size_t steps = step.size() * static_cast<std::size_t>(count);
    if (!step.empty() && steps < best.cost) {
      best = {right ? Move::StepRight : Move::StepLeft, steps};
    }
    return best;
  }

  Plan planRight(int row, int from, int to) const {
    Plan best = planCounted(to, to - from, true);
    std::size_t text = textCost(row, from, to, best.cost);
    if (text < best.cost) best = {Move::Text, text};
    return best;
  }

  // The least a move right from column 0 to `to` can cost: a byte a cell for text or steps,
  // the text of hpa or cuf and a digit (a byte where they are expanded each time).
  std::size_t leastRight(int to) const {
    std::size_t least = static_cast<std::size_t>(to);
    auto bound = [&least](const NumberedString& numbered, const std::string& text) {
      if (!text.empty()) least = std::min(least, numbered.usable ? numbered.textLength + 1 : 1);
    };
    bound(prepared_.columnAddress, caps_.columnAddress);
    bound(prepared_.parmRight, caps_.parmRight);
    return least;
  }

  Plan planHorizontal(int row, int from, int to) const {
    if (to == from) return {};
    if (to > from) return planRight(row, from, to);
    Plan best = planCounted(to, from - to, false);
    // cr and a move right from column 0, planned only where it could be the shorter.
    std::size_t leastAfterReturn = caps_.carriageReturn.size() + leastRight(to);
    if (!caps_.carriageReturn.empty() && leastAfterReturn < best.cost) {
      Plan right = planHorizontal(row, 0, to);
      std::size_t cost = caps_.carriageReturn.size() + right.cost;
      if (cost < best.cost) best = {Move::Return, cost, right.move};
    }
    return best;
  }

  void moveTo(int row, int column) {
    if (!cursorKnown_ || row != row_ || column != column_) moveFar(row, column);
  }

  void moveFar(int row, int column) {
    const PreparedStrings& prepared = prepared_;
    std::size_t best = numberedCost(prepared.cursorAddress, caps_.cursorAddress, row, column);
    if (cursorKnown_ && row == row_) {
      Plan plan = planHorizontal(row, column_, column);
      if (plan.cost < best) return emitHorizontal(plan, row, column);
    } else if (cursorKnown_) {
      Plan plan = planHorizontal(row, column_, column);
      std::size_t steps = verticalStepCost(row);
      std::size_t address = numberedCost(prepared.rowAddress, caps_.rowAddress, row);
      if (std::min(steps, address) + plan.cost < best) {
        if (steps <= address) {
          emitVerticalSteps(row);
        } else {
          emitNumbered(prepared.rowAddress, caps_.rowAddress, row);
        }
        row_ = row;
        return emitHorizontal(plan, row, column);
      }
    }
    emitNumbered(prepared.cursorAddress, caps_.cursorAddress, row, column);
    row_ = row;
    column_ = column;
    cursorKnown_ = true;
  }

  // cud1 and cuu1 keep the column; a cud1 of "\n" only where the tty sends it unchanged.
  const std::string& stepString(bool down) const {
    static const std::string None;
    if (!down) return caps_.cursorUp;
    const std::string& lineDown = caps_.cursorDown;
    if (lineDown.size() == 1 && lineDown[0] == '\n' && !caps_.lineFeedMovesDown) return None;
    return caps_.cursorDown;
  }

  std::size_t verticalStepCost(int row) const {
    const std::string& step = stepString(row > row_);
    if (step.empty()) return Impossible;
    return step.size() * static_cast<std::size_t>(row > row_ ? row - row_ : row_ - row);
  }

  void emitVerticalSteps(int row) {
    const std::string& step = stepString(row > row_);
    for (int count = row > row_ ? row - row_ : row_ - row; count > 0; --count) out_ += step;
  }

  void emitHorizontal(const Plan& plan, int row, int column) {
    const PreparedStrings& prepared = prepared_;
    int count = column > column_ ? column - column_ : column_ - column;
    switch (plan.move) {
      case Move::Stay:
        break;
      case Move::Text:
        rewrite(row, column_, column);
        break;
      case Move::StepRight:
        for (int step = 0; step < count; ++step) out_ += caps_.cursorRight;
        break;
      case Move::ParmRight:
        emitNumbered(prepared.parmRight, caps_.parmRight, count);
        break;
      case Move::StepLeft:
        for (int step = 0; step < count; ++step) out_ += caps_.cursorLeft;
        break;
      case Move::ParmLeft:
        emitNumbered(prepared.parmLeft, caps_.parmLeft, count);
        break;
      case Move::Column:
        emitNumbered(prepared.columnAddress, caps_.columnAddress, column);
        break;
      case Move::Return:
        out_ += caps_.carriageReturn;
        column_ = 0;
        return emitHorizontal({plan.afterReturn, 0}, row, column);
    }
    column_ = column;
  }

  void rewrite(int row, int from, int to) {
    const Cell* cells = image_.rowCells(row);
    for (int column = from; column < to; ++column) pen_.glyph(cells[column].glyph);
  }

  ShownFrame& shown_;
  const TextConsole& next_;
  const TerminalCaps& caps_;
  const PreparedStrings& prepared_;
  std::string& out_;
  TextConsole& image_;
  const BlankLooks& looks_;
  FramePen pen_;
  int row_ = 0;
  int column_ = 0;
  bool cursorKnown_ = false;
  bool everyCell_ = false;
  bool cornerLeft_ = false;  // the bottom-right cell could not be written
  int drawingRow_ = -1;      // the row whose cells go out now, copied to the image after
  int drawnFrom_ = 0;        // and the columns drawn in it so far
  int drawnTo_ = 0;
};

}  // namespace

void writeFrame(ShownFrame& shown, const TextConsole& next, const PreparedCaps& caps,
                std::string& out) {
  FrameWriter(shown, next, caps, out).write();
}

}  // namespace platform
