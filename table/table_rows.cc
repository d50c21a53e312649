#include "table/table_rows.h"

#include <algorithm>

#include "platform/cp437.h"
#include "table/csv_rows.h"
#include "table/json_rows.h"
#include "table/row_keys.h"
#include "table/weapon_name.h"

namespace table {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

char firstCharacter(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? '\0' : text[start];
}

bool isHighSurrogate(char32_t code) {
  return code >= 0xD800 && code <= 0xDBFF;
}

bool isLowSurrogate(char32_t code) {
  return code >= 0xDC00 && code <= 0xDFFF;
}

bool isUtf16(std::string_view text) {
  return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

int lineAt(std::string_view text, std::size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

RowsRead refused(const std::string& fault) {
  RowsRead read;
  read.errors.push_back(fault);
  return read;
}

// A JSON object's keys that are to be passed over, as CSV passes over such columns.
RowsRead withoutIgnored(RowsRead read, const std::vector<std::string>& ignored) {
  for (TableRow& row : read.rows) {
    std::erase_if(row.cells, [&](const auto& cell) { return ignoredKey(cell.first, ignored); });
  }
  return read;
}

// Zip files (xlsx, ods) and the older binary spreadsheet files.
bool isSpreadsheetFile(std::string_view text) {
  return text.starts_with("PK\x03\x04") || text.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

RowsRead rowsOfUtf8(std::string_view text, char separator,
                    const std::vector<std::string>& ignored) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  std::size_t bad = firstInvalidUtf8(text);
  if (bad != std::string_view::npos) {
    return refused("line " + std::to_string(lineAt(text, bad)) +
                   ": not UTF-8 text; save the file as UTF-8");
  }
  char first = firstCharacter(text);
  if (first == '[') return withoutIgnored(rowsFromJson(text), ignored);
  if (first == '{') return withoutIgnored(rowsFromJsonLines(text), ignored);
  return rowsFromCsv(text, separator, ignored);
}

}  // namespace

std::optional<std::string> utf8FromUtf16(std::string_view text, int& line) {
  line = 1;
  if (!isUtf16(text) || text.size() % 2 != 0) return std::nullopt;
  bool little = text[0] == '\xFF';
  auto unit = [&](std::size_t at) {
    auto low = static_cast<unsigned char>(text[at + (little ? 0 : 1)]);
    auto high = static_cast<unsigned char>(text[at + (little ? 1 : 0)]);
    return static_cast<char32_t>(high << 8 | low);
  };
  std::string out;
  out.reserve(text.size() / 2 * 3);  // no UTF-16 unit takes more than three bytes of UTF-8
  for (std::size_t at = 2; at < text.size(); at += 2) {
    char32_t code = unit(at);
    bool pair = isHighSurrogate(code) && at + 2 < text.size() && isLowSurrogate(unit(at + 2));
    if (pair) {
      at += 2;
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(at) - 0xDC00);
    } else if (isHighSurrogate(code) || isLowSurrogate(code)) {
      return std::nullopt;
    }
    if (code == U'\n') ++line;
    platform::appendUtf8(out, code);
  }
  return out;
}

// Text with a zero byte among its first two, as UTF-16 without a byte order mark begins ("n\0"
// or "\0n"); UTF-8 text never has one there.
bool looksLikeUtf16(std::string_view text) {
  return text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0');
}

RowsRead readTableRows(std::string_view text, char separator,
                       const std::vector<std::string>& ignored) {
  if (isSpreadsheetFile(text)) return refused("a spreadsheet file: save it as CSV (UTF-8)");
  if (!isUtf16(text) && looksLikeUtf16(text)) {
    return refused(
        "line 1: this looks like UTF-16 without a byte order mark: save the file as "
        "UTF-8, or as UTF-16 with a byte order mark");
  }
  if (!isUtf16(text)) return rowsOfUtf8(text, separator, ignored);
  int line = 1;
  std::optional<std::string> converted = utf8FromUtf16(text, line);
  if (!converted) {
    return refused("line " + std::to_string(line) + ": broken UTF-16 text; save the file as UTF-8");
  }
  return rowsOfUtf8(*converted, separator, ignored);
}

RowsRead readOwnedTableRows(std::string text, char separator,
                            const std::vector<std::string>& ignored) {
  if (!isUtf16(text)) return readTableRows(text, separator, ignored);
  int line = 1;
  std::optional<std::string> converted = utf8FromUtf16(text, line);
  if (!converted) return readTableRows(text, separator, ignored);
  // The UTF-16 text is let go before the converted one is read, so that the two are never
  // held beside the rows.
  std::string{}.swap(text);
  return rowsOfUtf8(*converted, separator, ignored);
}

}  // namespace table
