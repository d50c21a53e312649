#include "table/row_check.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "table/weapon_name.h"

namespace table {

namespace {

constexpr std::size_t ShownLimit = 40;

// The index in WeaponFields of a field name, or -1.
int fieldIndex(const std::string& name) {
  for (int index = 0; index < data::FieldCount; ++index) {
    if (data::WeaponFields[index].name == name) return index;
  }
  return -1;
}

bool isDecimal(const std::string& text) {
  std::size_t digits = text.starts_with('-') ? 1 : 0;
  return text.size() > digits && text.size() <= ShownLimit &&
         text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A cell as a fault shows it: numbers as they are, texts in quotes.
std::string foundText(const RowCell& cell) {
  if (cell.kind == RowCell::Kind::Other || cell.kind == RowCell::Kind::Number) return cell.text;
  if (cell.kind == RowCell::Kind::Bare && cell.text.empty()) return "an empty field";
  if (cell.kind == RowCell::Kind::Bare && isDecimal(cell.text)) return cell.text;
  return quotedText(cell.text, ShownLimit);
}

// A whole number in a cell that may hold one: a bare field or a JSON number.
std::optional<long long> wholeNumber(const RowCell& cell) {
  if (cell.kind != RowCell::Kind::Bare && cell.kind != RowCell::Kind::Number) return std::nullopt;
  long long number = 0;
  const char* end = cell.text.data() + cell.text.size();
  auto [stop, error] = std::from_chars(cell.text.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// Checks the rows one by one, keeping the line of each weapon number seen.
class RowChecker {
 public:
  CheckedRows check(const std::vector<TableRow>& rows) {
    for (const TableRow& row : rows) checkRow(row);
    return std::move(result_);
  }

 private:
  void checkRow(const TableRow& row);
  WeaponUpdate checkCells(const TableRow& row);
  void checkCell(int line, const std::string& key, const RowCell& cell, WeaponUpdate& weapon);
  int checkNumber(int line, const RowCell& cell);
  std::optional<FieldValue> checkName(int line, const RowCell& cell);
  std::optional<FieldValue> checkValue(int line, const std::string& key, const RowCell& cell);

  void rowFault(int line, const std::string& text) {
    result_.errors.push_back("line " + std::to_string(line) + ": " + text);
  }
  void fault(int line, std::string_view field, const std::string& text) {
    result_.errors.push_back("line " + std::to_string(line) + ", " + std::string(field) + ": " +
                             text);
  }

  CheckedRows result_;
  std::map<long long, int> numberLines_;
};

void RowChecker::checkRow(const TableRow& row) {
  if (!row.fault.empty()) return rowFault(row.line, row.fault);
  std::size_t faultsBefore = result_.errors.size();
  WeaponUpdate weapon = checkCells(row);
  if (result_.errors.size() == faultsBefore) result_.weapons.push_back(std::move(weapon));
}

// Checks each cell once; a key given again is a fault of its own.
WeaponUpdate RowChecker::checkCells(const TableRow& row) {
  WeaponUpdate weapon{row.line, 0, {}};
  std::vector<std::string> keys;
  for (const auto& [key, cell] : row.cells) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      checkCell(row.line, key, cell, weapon);
    } else if (key == "number" || fieldIndex(key) >= 0) {
      fault(row.line, key, "given twice");
    }
    keys.push_back(key);
  }
  if (std::find(keys.begin(), keys.end(), "number") == keys.end()) {
    fault(row.line, "number", "missing");
  }
  return weapon;
}

void RowChecker::checkCell(int line, const std::string& key, const RowCell& cell,
                           WeaponUpdate& weapon) {
  int field = fieldIndex(key);
  if (key == "number") {
    weapon.number = checkNumber(line, cell);
  } else if (field < 0) {
    rowFault(line, "unknown field " + quotedText(key, ShownLimit));
  } else {
    weapon.fields[field] = field == 0 ? checkName(line, cell) : checkValue(line, key, cell);
  }
}

int RowChecker::checkNumber(int line, const RowCell& cell) {
  std::optional<long long> number = wholeNumber(cell);
  if (!number || *number < 1 || *number > data::LastWeaponNumber) {
    fault(line, "number", "expected a weapon number from 1 to 245, found " + foundText(cell));
    return 0;
  }
  auto [first, fresh] = numberLines_.emplace(*number, line);
  if (!fresh) {
    fault(
        line, "number",
        "weapon " + std::to_string(*number) + " is also on line " + std::to_string(first->second));
  }
  return static_cast<int>(*number);
}

std::optional<FieldValue> RowChecker::checkName(int line, const RowCell& cell) {
  if (cell.kind != RowCell::Kind::Bare && cell.kind != RowCell::Kind::Text) {
    fault(line, "weaponName", "expected a text, found " + foundText(cell));
    return std::nullopt;
  }
  NameFromText name = nameFromUtf8(cell.text);
  if (!name.fault.empty()) {
    fault(line, "weaponName", name.fault);
    return std::nullopt;
  }
  return name.bytes;
}

std::optional<FieldValue> RowChecker::checkValue(int line, const std::string& key,
                                                 const RowCell& cell) {
  std::optional<long long> number = wholeNumber(cell);
  if (!number || *number < 0 || *number > 255) {
    fault(line, key, "expected a value from 0 to 255, found " + foundText(cell));
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(*number);
}

}  // namespace

CheckedRows checkRows(const std::vector<TableRow>& rows) {
  return RowChecker().check(rows);
}

}  // namespace table
