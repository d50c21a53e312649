#include "platform/frame_writer.h"

#include <algorithm>
#include <cstddef>

#include "platform/cp437.h"
#include "platform/pc_colours.h"

namespace platform {

namespace {

constexpr int LastRow = ScreenRows - 1;
constexpr int LastColumn = ScreenColumns - 1;
// The cost of a move that cannot be made, larger than any that can.
constexpr std::size_t Impossible = 1 << 20;

// The UTF-8 bytes of every code page 437 glyph, worked out once.
struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

const GlyphTable& utf8Glyphs() {
  static const GlyphTable table = [] {
    GlyphTable built;
    for (int byte = 0; byte < 256; ++byte) {
      std::string text;
      appendUtf8(text, cp437ToUnicode(static_cast<std::uint8_t>(byte)));
      std::copy(text.begin(), text.end(), built.bytes[byte].begin());
      built.length[byte] = static_cast<std::uint8_t>(text.size());
    }
    return built;
  }();
  return table;
}

// The byte 0 shows as a blank, so a cell of 0 and one of a space look the same.
bool sameLook(Cell a, Cell b) {
  auto shown = [](std::uint8_t glyph) { return glyph == 0 ? std::uint8_t{' '} : glyph; };
  return a.attribute == b.attribute && shown(a.glyph) == shown(b.glyph);
}

bool isBlank(Cell cell) {
  return cell.glyph == ' ' || cell.glyph == 0;
}

std::size_t digitCount(int value) {
  std::size_t count = value < 0 ? 2 : 1;
  for (value = value < 0 ? -value : value; value >= 10; value /= 10) ++count;
  return count;
}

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
  FrameWriter(ShownFrame& shown, const TextConsole& next, const TerminalCaps& caps,
              std::string& out)
      : shown_(shown), next_(next), caps_(caps), out_(out), image_(shown.image) {}

  void write() {
    if (shown_.known) {
      CursorPosition at = image_.cursor();
      row_ = at.row;
      column_ = at.column;
      cursorKnown_ = true;
      attribute_ = shown_.attribute;
      attributeKnown_ = true;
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
    out_ += caps_.attributesOff;
    attribute_ = BlankAttribute;
    attributeKnown_ = !caps_.attributesOff.empty();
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
    row_ = column_ = 0;
    cursorKnown_ = true;
  }

  void finish() {
    if (charset_) {
      out_ += caps_.exitCharset;
      charset_ = false;
    }
    CursorPosition wanted = next_.cursor();
    int row = std::clamp(wanted.row, 0, LastRow);
    int column = std::clamp(wanted.column, 0, LastColumn);
    moveTo(row, column);
    image_.moveCursor(row, column);
    shown_.attribute = attribute_;
    shown_.known = true;
  }

  // ---- One row ----

  bool differs(int row, int column) const {
    return everyCell_ || !sameLook(image_.cell(row, column), next_.cell(row, column));
  }

  // Where the row's trailing blanks can be erased with el instead of written (80: nowhere).
  int eraseStart(int row, int first, int last) const {
    if (caps_.clearToLineEnd.empty()) return ScreenColumns;
    std::uint8_t attribute = next_.cell(row, LastColumn).attribute;
    if (!canErase(attribute)) return ScreenColumns;
    int start = ScreenColumns;
    while (start > 0 && isBlank(next_.cell(row, start - 1)) &&
           next_.cell(row, start - 1).attribute == attribute) {
      --start;
    }
    start = std::max(start, first);
    while (start <= last && !differs(row, start)) ++start;
    std::size_t changed = 0;
    for (int column = start; column <= last; ++column) changed += differs(row, column) ? 1 : 0;
    return changed >= caps_.clearToLineEnd.size() ? start : ScreenColumns;
  }

  // el blanks in the current background where the terminal has bce, otherwise in the default
  // one; reverse video is left out, as terminals differ in whether erased cells take it.
  bool canErase(std::uint8_t attribute) const {
    TerminalStyle style = terminalStyle(attribute, caps_.depth);
    if (style.reverse) return false;
    return caps_.backColourErase ||
           style.background == terminalStyle(BlankAttribute, caps_.depth).background;
  }

  void drawRow(int row) {
    int first = 0;
    while (first < ScreenColumns && !differs(row, first)) ++first;
    int last = LastColumn;
    while (last >= first && !differs(row, last)) --last;
    int erase = first < ScreenColumns ? eraseStart(row, first, last) : ScreenColumns;
    for (int column = first; column <= last && column < erase; ++column) {
      if (differs(row, column)) drawCell(row, column);
    }
    if (erase < ScreenColumns) eraseRest(row, erase);
    for (int column = 0; column < ScreenColumns; ++column) {
      if (sameLook(image_.cell(row, column), next_.cell(row, column))) copyCell(row, column);
    }
  }

  void copyCell(int row, int column) {
    Cell cell = next_.cell(row, column);
    image_.storeCell(row, column, cell.glyph, cell.attribute);
  }

  void eraseRest(int row, int column) {
    moveTo(row, column);
    setAttribute(next_.cell(row, LastColumn).attribute);
    out_ += caps_.clearToLineEnd;
    for (int at = column; at < ScreenColumns; ++at) copyCell(row, at);
  }

  void drawCell(int row, int column) {
    if (row == LastRow && column == LastColumn && caps_.autoMargins && !caps_.eatNewlineGlitch) {
      drawBottomRight();
      return;
    }
    moveTo(row, column);
    Cell cell = next_.cell(row, column);
    setAttribute(cell.attribute);
    putGlyph(cell.glyph);
    copyCell(row, column);
    advance();
  }

  // On a terminal that wraps (and so scrolls) as soon as the last column of the last row is
  // written, that cell's glyph is written one to the left and pushed into place by inserting
  // the glyph of column 78 before it. Without a way to insert, the cell is left as it is.
  void drawBottomRight() {
    const std::string& insert = caps_.prepared.insertOne;
    bool insertMode = !caps_.enterInsert.empty() && !caps_.exitInsert.empty();
    if (insert.empty() && !insertMode) return;
    Cell corner = next_.cell(LastRow, LastColumn);
    Cell before = next_.cell(LastRow, LastColumn - 1);
    moveTo(LastRow, LastColumn - 1);
    setAttribute(corner.attribute);
    putGlyph(corner.glyph);
    advance();
    moveTo(LastRow, LastColumn - 1);
    setAttribute(before.attribute);
    out_ += insert.empty() ? caps_.enterInsert : insert;
    putGlyph(before.glyph);
    if (insert.empty()) out_ += caps_.exitInsert;
    advance();
    copyCell(LastRow, LastColumn - 1);
    copyCell(LastRow, LastColumn);
  }

  // After a glyph the cursor stands one to the right; past the last column no terminal agrees
  // where it is (wrapped, or waiting to wrap), so the next move places it outright.
  void advance() {
    if (++column_ > LastColumn) cursorKnown_ = false;
  }

  // ---- Glyphs and renditions ----

  bool alternate(std::uint8_t glyph) const {
    return !caps_.utf8 && caps_.alternateGlyph[glyph] != 0;
  }

  void putGlyph(std::uint8_t glyph) {
    if (caps_.utf8) {
      const GlyphTable& table = utf8Glyphs();
      out_.append(table.bytes[glyph].data(), table.length[glyph]);
      return;
    }
    bool wanted = alternate(glyph);
    if (wanted != charset_) {
      out_ += wanted ? caps_.enterCharset : caps_.exitCharset;
      charset_ = wanted;
    }
    out_ += wanted ? caps_.alternateGlyph[glyph] : cp437ToAscii(glyph);
  }

  std::size_t glyphLength(std::uint8_t glyph) const {
    return caps_.utf8 ? utf8Glyphs().length[glyph] : 1;
  }

  // Sets a rendition by changing what differs from the one in force, or through sgr0 and the
  // default rendition where that is shorter or an attribute has to be dropped.
  void setAttribute(std::uint8_t attribute) {
    if (attributeKnown_ && attribute == attribute_) return;
    TerminalStyle now = terminalStyle(attribute_, caps_.depth);
    TerminalStyle wanted = terminalStyle(attribute, caps_.depth);
    TerminalStyle blank = terminalStyle(BlankAttribute, caps_.depth);
    bool drops = (now.bold && !wanted.bold) || (now.blink && !wanted.blink) ||
                 (now.reverse && !wanted.reverse);
    std::size_t direct =
        !attributeKnown_ || drops ? Impossible : changeCost(now, wanted, attribute);
    std::size_t reset = caps_.attributesOff.size() + changeCost(blank, wanted, attribute);
    if (reset <= direct) {
      resetAttributes();
      now = blank;
    }
    if (wanted.bold && !now.bold) out_ += caps_.bold;
    if (wanted.blink && !now.blink) out_ += caps_.blink;
    if (wanted.reverse && !now.reverse) out_ += caps_.reverse;
    if (wanted.foreground != now.foreground) out_ += caps_.prepared.foreground[attribute & 15];
    if (wanted.background != now.background) out_ += caps_.prepared.background[attribute >> 4];
    attribute_ = attribute;
    attributeKnown_ = true;
  }

  std::size_t changeCost(const TerminalStyle& now, const TerminalStyle& wanted,
                         std::uint8_t attribute) const {
    std::size_t cost = 0;
    if (wanted.bold && !now.bold) cost += caps_.bold.size();
    if (wanted.blink && !now.blink) cost += caps_.blink.size();
    if (wanted.reverse && !now.reverse) cost += caps_.reverse.size();
    if (wanted.foreground != now.foreground)
      cost += caps_.prepared.foreground[attribute & 15].size();
    if (wanted.background != now.background)
      cost += caps_.prepared.background[attribute >> 4].size();
    return cost;
  }

  // sgr0 leaves the terminal in its default rendition, taken as the PC's blank attribute. Where
  // it does not plainly leave the alternate set too, rmacs goes first.
  void resetAttributes() {
    if (charset_ && !caps_.prepared.attributesOffExitsCharset) out_ += caps_.exitCharset;
    out_ += caps_.attributesOff;
    charset_ = false;
  }

  // ---- Cursor moves ----

  std::size_t numberedCost(const NumberedString& numbered, const std::string& text, int first,
                           int second = 0) const {
    if (text.empty()) return Impossible;
    if (!numbered.usable) {
      return caps_.expand != nullptr ? caps_.expand(text, first, second).size() : Impossible;
    }
    std::size_t cost = numbered.pieces[0].size() + numbered.pieces[1].size() +
                       digitCount(first + numbered.offsets[numbered.swapped ? 1 : 0]);
    if (numbered.count == 2) {
      cost += numbered.pieces[2].size() + digitCount(second + numbered.offsets[1]);
    }
    return cost;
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
  // and character set in force.
  std::size_t textCost(int row, int from, int to, std::size_t limit) const {
    if (!attributeKnown_) return Impossible;
    std::size_t cost = 0;
    for (int column = from; column < to && cost < limit; ++column) {
      Cell cell = image_.cell(row, column);
      if (cell.attribute != attribute_ || alternate(cell.glyph) != charset_) return Impossible;
      cost += glyphLength(cell.glyph);
    }
    return cost;
  }

  Plan planRight(int row, int from, int to) const {
    const PreparedStrings& prepared = caps_.prepared;
    int count = to - from;
    Plan best{Move::Column, numberedCost(prepared.columnAddress, caps_.columnAddress, to)};
    auto consider = [&best](Move move, std::size_t cost) {
      if (cost < best.cost) best = {move, cost};
    };
    consider(Move::ParmRight, numberedCost(prepared.parmRight, caps_.parmRight, count));
    if (!caps_.cursorRight.empty()) consider(Move::StepRight, caps_.cursorRight.size() * count);
    consider(Move::Text, textCost(row, from, to, best.cost));
    return best;
  }

  Plan planHorizontal(int row, int from, int to) const {
    if (to == from) return {};
    if (to > from) return planRight(row, from, to);
    const PreparedStrings& prepared = caps_.prepared;
    int count = from - to;
    Plan best{Move::Column, numberedCost(prepared.columnAddress, caps_.columnAddress, to)};
    auto consider = [&best](Move move, std::size_t cost) {
      if (cost < best.cost) best = {move, cost};
    };
    consider(Move::ParmLeft, numberedCost(prepared.parmLeft, caps_.parmLeft, count));
    if (!caps_.cursorLeft.empty()) consider(Move::StepLeft, caps_.cursorLeft.size() * count);
    if (!caps_.carriageReturn.empty()) {
      Plan right = planHorizontal(row, 0, to);
      std::size_t cost = caps_.carriageReturn.size() + right.cost;
      if (cost < best.cost) best = {Move::Return, cost, right.move};
    }
    return best;
  }

  void moveTo(int row, int column) {
    if (cursorKnown_ && row == row_ && column == column_) return;
    const PreparedStrings& prepared = caps_.prepared;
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
    if (caps_.cursorDown == "\n" && !caps_.lineFeedMovesDown) return None;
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
    const PreparedStrings& prepared = caps_.prepared;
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
    for (int column = from; column < to; ++column) putGlyph(image_.cell(row, column).glyph);
  }

  ShownFrame& shown_;
  const TextConsole& next_;
  const TerminalCaps& caps_;
  std::string& out_;
  TextConsole& image_;
  int row_ = 0;
  int column_ = 0;
  bool cursorKnown_ = false;
  std::uint8_t attribute_ = BlankAttribute;
  bool attributeKnown_ = false;
  bool charset_ = false;
  bool everyCell_ = false;
};

}  // namespace

void writeFrame(ShownFrame& shown, const TextConsole& next, const TerminalCaps& caps,
                std::string& out) {
  FrameWriter(shown, next, caps, out).write();
}

}  // namespace platform
