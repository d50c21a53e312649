/*
 * Checks a terminal's screen against the table of title lines, once for text and once for style.
 * titleDifference stops at the first wrong row and looks at the cursor last; showsTitle is true
 * when it finds nothing. titleStyleDifference takes a line's start from the table but its end from
 * the text on the screen, so it does not notice wrong words, which are left to titleDifference.
 */
#include "e2e/title_screen.h"

#include <algorithm>

namespace e2e {

namespace {

const TitleLine* titleLineOf(int row) {
  auto line = std::find_if(TitleLines.begin(), TitleLines.end(),
                           [row](const TitleLine& title) { return title.row == row; });
  return line == TitleLines.end() ? nullptr : &*line;
}

// A free line must start at its column with text; a fixed one must be exactly its text.
bool rowMatches(const std::string& text, const TitleLine* line) {
  if (line == nullptr) return text.empty();
  std::string indent(static_cast<std::size_t>(line->column), ' ');
  if (!line->text.empty()) return text == indent + std::string(line->text);
  // For the free line at column 28 the row needs 28 spaces and then another character: with 29
  // spaces text[28] is a space and the row fails. The size test comes first so that this index
  // exists.
  return text.size() > indent.size() && text.compare(0, indent.size(), indent) == 0 &&
         text[indent.size()] != ' ';
}

std::string inQuotes(const std::string& text) {
  return "'" + text + "'";
}

std::string describeCell(int row, int column, const ScreenCell& cell) {
  return "cell " + std::to_string(row) + "," + std::to_string(column) + " has colours " +
         std::to_string(cell.foreground) + " on " + std::to_string(cell.background) +
         (cell.bold ? " bold" : "") + (cell.blink ? " blink" : "") +
         (cell.reverse ? " reverse" : "");
}

bool hasStyle(const ScreenCell& cell, CellStyle style) {
  // CellStyle has no blink or reverse, so a cell with either one matches no style.
  return cell.foreground == style.foreground && cell.background == style.background &&
         cell.bold == style.bold && !cell.blink && !cell.reverse;
}

// Whether a cell belongs to a title line: from its column to the end of its text.
bool inTitleLine(const PtyTerminal& terminal, int row, int column) {
  const TitleLine* line = titleLineOf(row);
  // Row 2 has 22 spaces and 24 characters, a size of 46, so columns 22 to 45 belong to the line.
  return line != nullptr && column >= line->column &&
         column < static_cast<int>(terminal.rowText(row).size());
}

}  // namespace

std::string titleDifference(const PtyTerminal& terminal) {
  for (int row = 0; row < terminal.rows(); ++row) {
    std::string text = terminal.rowText(row);
    if (!rowMatches(text, titleLineOf(row))) {
      return "row " + std::to_string(row) + " is " + inQuotes(text);
    }
  }
  ScreenPosition at = terminal.cursor();
  if (at == TitleCursor) return "";
  return "cursor at " + std::to_string(at.row) + "," + std::to_string(at.column);
}

bool showsTitle(const PtyTerminal& terminal) {
  return titleDifference(terminal).empty();
}

bool showsTitleNoMore(const PtyTerminal& terminal) {
  std::string screen = terminal.screenText();
  // A blank screen holds no title line either; without this test, a screen just cleared would pass
  // for the one after the title.
  if (screen.find_first_not_of(" \n") == std::string::npos) return false;
  return std::none_of(TitleLines.begin(), TitleLines.end(), [&](const TitleLine& line) {
    // The free lines have to be skipped: searching for an empty text succeeds at position 0, and
    // the result would then always be false.
    return !line.text.empty() && screen.find(line.text) != std::string::npos;
  });
}

std::string titleStyleDifference(const PtyTerminal& terminal, CellStyle text, CellStyle blank) {
  for (int row = 0; row < terminal.rows(); ++row) {
    for (int column = 0; column < terminal.columns(); ++column) {
      ScreenCell cell = terminal.cell(row, column);
      CellStyle expected = inTitleLine(terminal, row, column) ? text : blank;
      if (!hasStyle(cell, expected)) return describeCell(row, column, cell);
    }
  }
  return "";
}

}  // namespace e2e
