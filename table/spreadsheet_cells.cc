/*
 * Decides what kind of cell a CSV field is, from its text, its quotes, its column and the file's
 * separator. cellOf does this for one field, in steps whose order matters: escapes first, then
 * empty names, blanks, ambiguous numbers and the rest. decimalCommasLikely looks at a whole file
 * instead, for signs that its commas are decimal points.
 */
#include "table/spreadsheet_cells.h"

#include <algorithm>

namespace table {

namespace {

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view unsigned_(std::string_view text) {
  return text.starts_with('-') ? text.substr(1) : text;
}

// Digits, a point, digits: "95,5" with ',' as the point.
bool decimalWith(std::string_view text, char point) {
  // "-95,5" loses its minus and splits into 95 and 5. With a second comma, as in "1,2,3", the rest
  // is not all digits and the answer is false.
  text = unsigned_(text);
  std::size_t at = text.find(point);
  return at != std::string_view::npos && allDigits(text.substr(0, at)) &&
         allDigits(text.substr(at + 1));
}

// 2.000, 12.500, 255.000: a dot behind one to three digits and before exactly three.
bool thousandsLike(std::string_view text) {
  text = unsigned_(text);
  std::size_t dot = text.find('.');
  // For "12.500" the dot is at 2 and the size is 6 = 2 + 4, which leaves exactly three characters
  // after it.
  return dot != std::string_view::npos && dot >= 1 && dot <= 3 && text.size() == dot + 4 &&
         allDigits(text.substr(0, dot)) && allDigits(text.substr(dot + 1));
}

std::string withoutEscapes(const std::string& field) {
  std::string text;
  for (std::size_t at = 0; at < field.size(); ++at) {
    char next = at + 1 < field.size() ? field[at + 1] : '\0';
    bool escape = field[at] == '\\' && (next == 't' || next == 'n' || next == 'r' || next == '\\');
    if (!escape) {
      text += field[at];
      continue;
    }
    text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
    // Skips the second character of the pair, so that an escaped backslash followed by t gives a
    // backslash and a t, not a tab.
    ++at;
  }
  return text;
}

}  // namespace

std::optional<RowCell> cellOf(std::string field, bool quoted, bool nameColumn,
                              const CellRules& rules) {
  std::string text = rules.backslashEscapes ? withoutEscapes(field) : std::move(field);
  if (nameColumn && text == "\"\"") return RowCell{RowCell::Kind::Text, ""};
  bool commaText = rules.separator == ',' && text.find(',') != std::string::npos;
  // Outside a name column quotes count only around a text with a comma in a comma-separated file:
  // a quoted 95,5 becomes Text there, while a quoted 12 stays Bare and can be a number.
  bool asText = quoted && (nameColumn || commaText);
  if (text.empty() && !asText) return std::nullopt;
  if (!asText && !nameColumn && rules.separator != ',' && thousandsLike(text)) {
    return RowCell{RowCell::Kind::Ambiguous, std::move(text)};
  }
  return RowCell{asText ? RowCell::Kind::Text : RowCell::Kind::Bare, std::move(text)};
}

bool decimalCommasLikely(const std::vector<CsvRecord>& records) {
  // Starts behind the header. An unquoted 95,5 is split at its comma, so it shows as a record
  // longer than the header; a quoted one is found by its text.
  for (std::size_t index = 1; index < records.size(); ++index) {
    const CsvRecord& record = records[index];
    if (record.fields.size() > records.front().fields.size()) return true;
    if (std::any_of(record.fields.begin(), record.fields.end(),
                    [](const std::string& each) { return decimalWith(each, ','); })) {
      return true;
    }
  }
  return false;
}

}  // namespace table
