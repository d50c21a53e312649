/*
 * Lays benchmark rows out as a Markdown table and formats the numbers that go into it.
 * Table::print turns each row into cells, measures the widest cell of every column, and only then
 * prints, because the first line already needs the final widths. Table::unmet reads the same rows
 * for failed goals, while the number helpers keep no state.
 */
#include "bench/table.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bench {

namespace {

constexpr std::size_t ColumnCount = 8;
using Cells = std::array<std::string, ColumnCount>;

const Cells Heading = {"measure",
                       "editor, 7 KB files",
                       "editor, 100 MB files",
                       "hexedit",
                       "editor / hexedit",
                       "floor (raw echo)",
                       "goal",
                       "result"};

const char* verdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Met:
      return "met";
    case Verdict::NotMet:
      return "NOT met";
    case Verdict::None:
      return "";
  }
  return "";
}

Cells cellsOf(const Row& row) {
  // The order must match Heading, since cells and titles are paired by position alone.
  return {row.measure, row.small, row.large, row.hexedit,
          row.ratio,   row.floor, row.goal,  verdictText(row.verdict)};
}

// Characters, not bytes, so that a UTF-8 sign takes one column.
std::size_t width(const std::string& text) {
  // A UTF-8 continuation byte has the form 10xxxxxx and is skipped, so a sign of three bytes
  // counts as one.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

void printCells(std::FILE* out, const Cells& cells,
                const std::array<std::size_t, ColumnCount>& widths) {
  std::fputs("|", out);
  for (std::size_t column = 0; column < ColumnCount; ++column) {
    // The column must be at least as wide as the cell, or this unsigned subtraction would wrap
    // round to a huge length. Table::print measures every cell beforehand.
    std::string padding(widths[column] - width(cells[column]), ' ');
    std::fprintf(out, " %s%s |", cells[column].c_str(), padding.c_str());
  }
  std::fputs("\n", out);
}

}  // namespace

void Table::print(std::FILE* out) const {
  std::array<std::size_t, ColumnCount> widths{};
  std::vector<Cells> all = {Heading};
  for (const Row& row : rows_) all.push_back(cellsOf(row));
  for (const Cells& cells : all) {
    for (std::size_t column = 0; column < ColumnCount; ++column) {
      widths[column] = std::max(widths[column], width(cells[column]));
    }
  }
  printCells(out, Heading, widths);
  Cells rule;
  for (std::size_t column = 0; column < ColumnCount; ++column) {
    rule[column] = std::string(widths[column], '-');
  }
  printCells(out, rule, widths);
  // Starts at 1 because row 0 is the heading, which is already printed.
  for (std::size_t row = 1; row < all.size(); ++row) printCells(out, all[row], widths);
}

std::vector<std::string> Table::unmet() const {
  std::vector<std::string> measures;
  for (const Row& row : rows_) {
    if (row.verdict == Verdict::NotMet) measures.push_back(row.measure);
  }
  return measures;
}

std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string grouped(double value) {
  std::string digits = fixed(std::abs(std::round(value)), 0);
  std::string text;
  for (std::size_t index = 0; index < digits.size(); ++index) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one before index
    // 1 and one before index 4. The test for index 0 keeps 123456 from starting with a comma.
    if (index > 0 && (digits.size() - index) % 3 == 0) text += ',';
    text += digits[index];
  }
  // The sign is added last so that it is not counted as a digit. -0.5 rounds away from zero to -1,
  // while -0.4 gives 0 without a sign.
  return value <= -0.5 ? "-" + text : text;
}

std::string ratio(double value, double divisor) {
  if (divisor <= 0) return "";
  return fixed(value / divisor, 2) + "x";
}

}  // namespace bench
