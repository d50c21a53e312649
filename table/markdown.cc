/*
 * Builds a Markdown table as one string: header, dashes, then rows, with each cell's text escaped
 * on the way.
 */
#include "table/markdown.h"

#include <string_view>

namespace table {

namespace {

std::string markdownCell(const std::string& text) {
  constexpr std::string_view Markup = "|\\*_`<>[]~&";
  std::string cell;
  for (char c : text) {
    if (Markup.find(c) != std::string_view::npos) cell += '\\';
    cell += c;
  }
  return cell;
}

std::string markdownRow(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const std::string& cell : cells) row += " " + markdownCell(cell) + " |";
  return row + "\n";
}

}  // namespace

std::string markdownTable(const std::vector<std::string>& header,
                          const std::vector<std::vector<std::string>>& rows) {
  // The added bar opens the row of dashes; two columns give "| --- | --- |". The header alone sets
  // the number of columns, and shorter rows are not filled up.
  std::string text = markdownRow(header) + "|";
  for (std::size_t column = 0; column < header.size(); ++column) text += " --- |";
  text += "\n";
  for (const std::vector<std::string>& row : rows) text += markdownRow(row);
  return text;
}

}  // namespace table
