#include "table/json_rows.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

namespace table {

namespace {

using Json = nlohmann::json;

// So many rows cannot all be weapons, nor so many keys one weapon; reading stops there, so that
// no input fills the memory.
constexpr std::size_t RowLimit = 1000;
constexpr std::size_t KeyLimit = 64;
// A weapon's values lie two deep; a text nested far deeper is no weapon table.
constexpr int DepthLimit = 64;
// No key or value of a weapon table is near so long; the reader would keep several copies.
constexpr std::size_t TokenLimit = 65536;

// The characters that end a token that is no string: spaces, a quote, the characters of the
// structure, and the zero character.
constexpr std::array<bool, 256> TokenEnds = [] {
  std::array<bool, 256> ends{};
  for (char each : std::string_view("[]{}:,\" \t\r\n\0", 12)) {
    ends[static_cast<unsigned char>(each)] = true;
  }
  return ends;
}();

bool endsToken(char c) {
  return TokenEnds[static_cast<unsigned char>(c)];
}

// The line of the first string or other token longer than TokenLimit bytes, or 0 when there is
// none: found before the reader keeps any of it.
int lineOfLongToken(std::string_view text) {
  int line = 1;
  for (std::size_t at = 0; at < text.size();) {
    char c = text[at];
    std::size_t start = at;
    if (c == '"') {
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] == '\\') ++at;
      }
      ++at;
    } else if (endsToken(c)) {
      line += c == '\n' ? 1 : 0;
      ++at;
      continue;
    } else {
      while (at < text.size() && !endsToken(text[at])) ++at;
    }
    if (at - start > TokenLimit) return line;
  }
  return 0;
}

// The fault of a text with a token too long, if it has one.
bool refusedAsLong(std::string_view text, RowsRead& read) {
  int line = lineOfLongToken(text);
  if (line == 0) return false;
  read.errors.push_back("line " + std::to_string(line) + ": a value or key of more than " +
                        std::to_string(TokenLimit) + " bytes; no weapon table holds one");
  return true;
}

// Walks the text for the JSON reader and counts the line breaks it passes. The reader takes one
// character at a time and none ahead, so when it reports a '{' the count is that brace's line.
class LineCountingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  LineCountingIterator() = default;
  LineCountingIterator(const char* at, int* line) : at_(at), line_(line) {}

  reference operator*() const { return *at_; }
  LineCountingIterator& operator++() {
    if (*at_ == '\n') ++*line_;
    ++at_;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  int* line_ = nullptr;
};

// Takes the reader's events and keeps the objects of the top-level list as rows. Depth 1 is
// inside that list, depth 2 inside one of its elements, deeper inside a value of an element.
class RowCollector {
 public:
  // Rows from a list, or (inList) from objects that stand each on its own as list elements do.
  RowCollector(const int& line, bool inList) : line_(line), depth_(inList ? 1 : 0) {}

  // null in a weapon leaves its field as it is, as a blank cell does.
  bool null() { return depth_ == 2 && inWeapon_ ? true : value({RowCell::Kind::Other, "null"}); }
  bool boolean(bool flag) { return value({RowCell::Kind::Other, flag ? "true" : "false"}); }
  bool number_integer(Json::number_integer_t number) { return whole(std::to_string(number)); }
  bool number_unsigned(Json::number_unsigned_t number) { return whole(std::to_string(number)); }
  bool number_float(Json::number_float_t, const Json::string_t& text) {
    return value({RowCell::Kind::Other, text});
  }
  // A copy, not a move: it takes just the text's size, where the reader's buffer has grown by
  // doubling; and the buffer stays for the next string.
  bool string(Json::string_t& text) { return value({RowCell::Kind::Text, text}); }
  bool binary(Json::binary_t&) { return value({RowCell::Kind::Other, "binary data"}); }
  bool key(Json::string_t& name) {
    key_ = name;
    return true;
  }
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error);

  RowsRead read;

 private:
  bool whole(std::string digits) { return value({RowCell::Kind::Number, std::move(digits)}); }
  bool value(RowCell cell);
  bool open(bool object);
  bool close();
  bool notAWeapon() {
    if (!roomForARow()) return false;
    read.rows.push_back({line_, {}, "a weapon must be an object { }", index_++});
    return true;
  }
  bool roomForARow() {
    if (read.rows.size() < RowLimit) return true;
    read.errors.push_back(lineText() + ": more than " + std::to_string(RowLimit) +
                          " weapons; a weapon table has 245");
    return false;
  }
  std::string lineText() const { return "line " + std::to_string(line_); }

  const int& line_;
  int depth_ = 0;
  int index_ = 0;  // of the next element of the list
  bool inWeapon_ = false;
  std::string key_;
  TableRow row_;
};

bool RowCollector::value(RowCell cell) {
  if (depth_ == 0) read.errors.push_back(lineText() + ": expected a list of weapons in [ ]");
  if (depth_ == 1) return notAWeapon();
  if (depth_ == 2 && inWeapon_) {
    if (row_.cells.size() == KeyLimit) {
      read.errors.push_back(lineText() + ": more than " + std::to_string(KeyLimit) +
                            " keys in one weapon");
      return false;
    }
    row_.cells.push_back({key_, std::move(cell)});
  }
  return depth_ != 0;
}

bool RowCollector::open(bool object) {
  if (depth_ == 0 && object) return value({});
  if (depth_ == 1 && !object && !notAWeapon()) return false;
  if (depth_ == 1 && object) {
    inWeapon_ = true;
    row_ = {line_, {}, "", index_++};
  }
  if (depth_ == 2 && !value({RowCell::Kind::Other, object ? "an object" : "a list"})) return false;
  if (++depth_ > DepthLimit) {
    read.errors.push_back(lineText() + ": lists and objects nested more than " +
                          std::to_string(DepthLimit) + " deep");
    return false;
  }
  return true;
}

bool RowCollector::close() {
  --depth_;
  if (depth_ == 1 && inWeapon_) {
    if (!roomForARow()) return false;
    read.rows.push_back(std::move(row_));
    inWeapon_ = false;
  }
  return true;
}

// The reader's fault in the tool's words: "line 2, column 14, weapon 1: not valid JSON
// (unexpected '}'; expected string literal)", the weapon when its number has been read.
bool RowCollector::parse_error(std::size_t, const std::string&,
                               const nlohmann::detail::exception& error) {
  std::string message = error.what();
  int line = line_, column = 0;
  std::size_t at = message.find("at line ");
  if (at != std::string::npos)
    std::sscanf(message.c_str() + at, "at line %d, column %d", &line, &column);
  std::size_t detail = message.find(" - ");
  std::string where = "line " + std::to_string(line);
  if (column > 0) where += ", column " + std::to_string(column);
  for (const auto& [key, cell] : row_.cells) {
    if (inWeapon_ && key == "number" && cell.kind == RowCell::Kind::Number)
      where += ", weapon " + cell.text;
  }
  read.errors.push_back(
      where + ": not valid JSON" +
      (detail == std::string::npos ? "" : " (" + message.substr(detail + 3) + ")"));
  return false;
}

// Reads one line of JSON Lines as an element of a list, and adds its rows and faults.
void readOneLine(std::string_view line, int number, RowsRead& all) {
  int at = number;
  RowCollector collector(at, true);
  Json::sax_parse(line.begin(), line.end(), &collector);
  for (TableRow& row : collector.read.rows) {
    all.rows.push_back({number, std::move(row.cells), std::move(row.fault), -1});
  }
  // Each line is read on its own, so the reader's own line is always 1.
  for (std::string error : collector.read.errors) {
    if (error.starts_with("line 1")) error.erase(0, 6);
    if (error.starts_with(": ")) error.erase(0, 2);
    all.errors.push_back("line " + std::to_string(number) + (error.starts_with(",") ? "" : ": ") +
                         error);
  }
}

}  // namespace

RowsRead rowsFromJson(std::string_view text) {
  if (RowsRead refused; refusedAsLong(text, refused)) return refused;
  int line = 1;
  RowCollector collector(line, false);
  LineCountingIterator begin(text.data(), &line), end(text.data() + text.size(), &line);
  Json::sax_parse(begin, end, &collector);
  return std::move(collector.read);
}

RowsRead rowsFromJsonLines(std::string_view text) {
  RowsRead all;
  if (refusedAsLong(text, all)) return all;
  int number = 0;
  for (std::size_t start = 0; start < text.size() && all.errors.size() < RowLimit;) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (all.rows.size() == RowLimit) {
      all.errors.push_back("line " + std::to_string(number) + ": more than " +
                           std::to_string(RowLimit) + " weapons; a weapon table has 245");
      break;
    }
    readOneLine(line, number, all);
  }
  return all;
}

}  // namespace table
