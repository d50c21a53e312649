#include "table/row_check.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <map>

#include "table/compare.h"
#include "table/row_keys.h"
#include "table/weapon_name.h"

namespace table {

namespace {

constexpr std::size_t ShownLimit = 40;

// The decimal points a number may have: '.', or ',' as European spreadsheets write it.
constexpr const char* Points = ".,";

// Digits, perhaps behind a minus and around one point: a number as a fault shows it, unquoted.
bool isDecimal(const std::string& text) {
  std::size_t digits = text.starts_with('-') ? 1 : 0;
  std::size_t point = text.find_first_of(Points, digits);
  bool onePoint =
      point == std::string::npos || (point > digits && point + 1 < text.size() &&
                                     text.find_first_of(Points, point + 1) == std::string::npos);
  return onePoint && text.size() > digits && text.size() <= ShownLimit &&
         text.find_first_not_of("0123456789.,", digits) == std::string::npos;
}

// A cell as a fault shows it: numbers as they are, texts in quotes.
std::string foundText(const RowCell& cell) {
  if (cell.kind == RowCell::Kind::Other || cell.kind == RowCell::Kind::Number ||
      cell.kind == RowCell::Kind::Ambiguous) {
    return cell.text;
  }
  if (cell.kind == RowCell::Kind::Bare && cell.text.empty()) return "an empty field";
  if (cell.kind == RowCell::Kind::Bare && isDecimal(cell.text)) return cell.text;
  return quotedText(cell.text, ShownLimit);
}

// A JSON string that holds a number: JSON wants numbers without quotes.
std::string quotedNumberHint(const RowCell& cell) {
  bool quotedNumber = cell.kind == RowCell::Kind::Text && isDecimal(cell.text) &&
                      cell.text.find(',') == std::string::npos;
  return quotedNumber ? ", a quoted number: write it without quotes" : "";
}

// A number written with a point and nothing but zeros behind it, as "12.0" or "12,0", without
// them.
std::string_view withoutZeroFraction(std::string_view text) {
  std::size_t point = text.find_first_of(Points);
  if (point == std::string_view::npos || point == 0 || point + 1 == text.size()) return text;
  bool zeros = text.find_first_not_of('0', point + 1) == std::string_view::npos;
  return zeros ? text.substr(0, point) : text;
}

// A JSON number in exponent form whose value is whole and small: 5e1, 2.5E2.
std::optional<long long> exponentNumber(const std::string& text) {
  if (text.find_first_of("eE") == std::string::npos) return std::nullopt;
  // strtod, as the web build's library has no from_chars for doubles; only the characters of a
  // decimal number are let through, so its hexadecimal and "inf" forms never are.
  if (text.find_first_not_of("0123456789-.eE+") != std::string::npos || text[0] == '+') {
    return std::nullopt;
  }
  char* stop = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &stop);
  if (errno == ERANGE || stop != text.c_str() + text.size()) return std::nullopt;
  if (!(value > -1e6 && value < 1e6) ||
      value != static_cast<double>(static_cast<long long>(value))) {
    return std::nullopt;
  }
  return static_cast<long long>(value);
}

// A whole number in a cell that may hold one: a bare field or a JSON number.
std::optional<long long> wholeNumber(const RowCell& cell) {
  bool numeric = cell.kind == RowCell::Kind::Bare || cell.kind == RowCell::Kind::Number ||
                 cell.kind == RowCell::Kind::Other;
  if (!numeric) return std::nullopt;
  if (cell.kind == RowCell::Kind::Other) {
    if (std::optional<long long> number = exponentNumber(cell.text)) return number;
  }
  std::string_view digits = withoutZeroFraction(cell.text);
  long long number = 0;
  const char* end = digits.data() + digits.size();
  auto [stop, error] = std::from_chars(digits.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// Checks the rows one by one, keeping the line of each weapon number seen.
class RowChecker {
 public:
  CheckedRows check(const std::vector<TableRow>& rows) {
    result_.weapons.reserve(rows.size());
    for (const TableRow& row : rows) checkRow(row);
    return std::move(result_);
  }

 private:
  void checkRow(const TableRow& row);
  WeaponUpdate checkCells(const TableRow& row);
  void checkCell(const std::string& key, const RowCell& cell, WeaponUpdate& weapon);
  int checkNumber(const RowCell& cell);
  std::optional<FieldValue> checkField(int field, const std::string& key, const RowCell& cell);
  std::optional<FieldValue> checkName(const std::string& key, const RowCell& cell);
  std::optional<FieldValue> checkValue(const std::string& key, const RowCell& cell);
  void checkByteRow(const TableRow& row);
  template <typename Check>
  std::vector<bool> eachKey(const TableRow& row, Check check);
  void checkByteCell(int index, const std::string& key, const RowCell& cell, ByteUpdate& update);

  void rowFault(const std::string& text) { result_.errors.push_back(where_ + ": " + text); }
  void fault(std::string_view field, const std::string& text) {
    result_.errors.push_back(where_ + ", " + std::string(field) + ": " + text);
  }

  CheckedRows result_;
  std::map<long long, int> numberLines_;
  std::map<long long, int> offsetLines_;
  int line_ = 0;
  std::string where_;  // the start of every fault of the row being checked
};

void RowChecker::checkRow(const TableRow& row) {
  line_ = row.line;
  where_ = "line " + std::to_string(row.line);
  if (row.index >= 0) where_ += ", index " + std::to_string(row.index);
  if (!row.fault.empty()) return rowFault(row.fault);
  bool byteRow = std::any_of(row.cells.begin(), row.cells.end(), [](const auto& cell) {
    return keyIndex(cell.first) == OffsetKeyIndex;
  });
  if (byteRow) return checkByteRow(row);
  std::size_t faultsBefore = result_.errors.size();
  WeaponUpdate weapon = checkCells(row);
  if (result_.errors.size() == faultsBefore) result_.weapons.push_back(std::move(weapon));
}

// The number first, so that every other fault can name the weapon; then each cell once, a key
// given again being a fault of its own.
WeaponUpdate RowChecker::checkCells(const TableRow& row) {
  WeaponUpdate weapon{row.line, 0, {}, {}};
  auto number = std::find_if(row.cells.begin(), row.cells.end(),
                             [](const auto& cell) { return cell.first == "number"; });
  if (number == row.cells.end()) {
    fault("number", "missing");
  } else {
    weapon.number = checkNumber(number->second);
  }
  if (weapon.number > 0) where_ += ", weapon " + std::to_string(weapon.number);
  eachKey(row, [&](int index, const std::string& key, const RowCell& cell) {
    if (index >= OffsetKeyIndex) {
      fault(key, "a raw byte change needs an offset, and then no weapon number");
    } else if (index > 0) {
      checkCell(key, cell, weapon);
    }
  });
  return weapon;
}

// Each cell once, in file order: an unknown key or one given again is a fault, any other goes
// to `check` with its index; gives which keys the row has.
template <typename Check>
std::vector<bool> RowChecker::eachKey(const TableRow& row, Check check) {
  std::vector<bool> seen(KeyCount);
  for (const auto& [key, cell] : row.cells) {
    int index = keyIndex(key);
    if (index < 0) {
      rowFault("unknown field " + quotedText(key, ShownLimit));
    } else if (seen[index]) {
      fault(key, "given twice");
    } else {
      check(index, key, cell);
    }
    if (index >= 0) seen[index] = true;
  }
  return seen;
}

void RowChecker::checkCell(const std::string& key, const RowCell& cell, WeaponUpdate& weapon) {
  int index = keyIndex(key);
  if (index <= data::FieldCount) {
    weapon.fields[index - 1] = checkField(index - 1, key, cell);
  } else {
    weapon.old[index - 1 - data::FieldCount] = checkField(index - 1 - data::FieldCount, key, cell);
  }
}

std::optional<FieldValue> RowChecker::checkField(int field, const std::string& key,
                                                 const RowCell& cell) {
  return field == 0 ? checkName(key, cell) : checkValue(key, cell);
}

int RowChecker::checkNumber(const RowCell& cell) {
  std::optional<long long> number = wholeNumber(cell);
  if (!number || *number < 1 || *number > data::LastWeaponNumber) {
    fault("number", "expected a weapon number from 1 to 245, found " + foundText(cell) +
                        quotedNumberHint(cell));
    return 0;
  }
  auto [first, fresh] = numberLines_.emplace(*number, line_);
  if (!fresh) {
    fault("number", "weapon " + std::to_string(*number) + " is also on line " +
                        std::to_string(first->second));
    return 0;
  }
  return static_cast<int>(*number);
}

std::optional<FieldValue> RowChecker::checkName(const std::string& key, const RowCell& cell) {
  if (cell.kind != RowCell::Kind::Bare && cell.kind != RowCell::Kind::Text) {
    fault(key, "expected a text, found " + foundText(cell));
    return std::nullopt;
  }
  NameFromText name = nameFromUtf8(cell.text);
  if (!name.fault.empty()) {
    fault(key, name.fault);
    return std::nullopt;
  }
  return name.bytes;
}

std::optional<FieldValue> RowChecker::checkValue(const std::string& key, const RowCell& cell) {
  if (cell.kind == RowCell::Kind::Ambiguous) {
    std::string digits = cell.text;
    std::erase(digits, '.');
    fault(key, cell.text + " could be " + cell.text.substr(0, cell.text.find('.')) + " or " +
                   digits + ": write it without the dot");
    return std::nullopt;
  }
  std::optional<long long> number = wholeNumber(cell);
  if (!number || *number < 0 || *number > 255) {
    fault(key, "expected a whole value from 0 to 255, found " + foundText(cell) +
                   quotedNumberHint(cell));
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(*number);
}

// A raw byte change: its offset, its byte and perhaps its old byte, and nothing else.
void RowChecker::checkByteRow(const TableRow& row) {
  std::size_t faultsBefore = result_.errors.size();
  ByteUpdate update{row.line, -1, 0, std::nullopt};
  std::vector<bool> seen =
      eachKey(row, [&](int index, const std::string& key, const RowCell& cell) {
        checkByteCell(index, key, cell, update);
      });
  if (!seen[ByteKeyIndex]) fault(ByteKey, "missing");
  if (result_.errors.size() != faultsBefore) return;
  auto [first, fresh] = offsetLines_.emplace(update.offset, line_);
  if (!fresh) {
    return fault(OffsetKey, "offset " + std::to_string(update.offset) + " is also on line " +
                                std::to_string(first->second));
  }
  result_.bytes.push_back(update);
}

void RowChecker::checkByteCell(int index, const std::string& key, const RowCell& cell,
                               ByteUpdate& update) {
  if (index == OffsetKeyIndex) {
    std::optional<long long> offset = wholeNumber(cell);
    if (!offset || *offset < 0 || *offset >= static_cast<long long>(WeaponTableSize)) {
      return fault(key, "expected a table offset from 0 to " + std::to_string(WeaponTableSize - 1) +
                            ", found " + foundText(cell));
    }
    update.offset = static_cast<int>(*offset);
    where_ += ", offset " + std::to_string(*offset);
  } else if (index == ByteKeyIndex || index == OldByteKeyIndex) {
    std::optional<FieldValue> value = checkValue(key, cell);
    if (!value) return;
    (index == ByteKeyIndex ? update.value : update.old.emplace()) = std::get<std::uint8_t>(*value);
  } else {
    fault(key, "a row with an offset changes one table byte and gives no weapon or field");
  }
}

}  // namespace

CheckedRows checkRows(const std::vector<TableRow>& rows) {
  return RowChecker().check(rows);
}

}  // namespace table
