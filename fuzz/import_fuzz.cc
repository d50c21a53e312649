// Fuzz target of the importer: reading CSV and JSON, the row checks and the decoding of names.
// The first byte picks the form of the rest:
//   0: the text itself, read as import reads a file: nothing may crash, and every weapon that
//      passes the check is one the nation files can hold;
//   1: a whole weapon table built from the bytes, dumped as CSV or JSON (or as a compare patch,
//      with raw byte changes) and read back: it must come back exactly;
//   2: a plain CSV sheet of numbers built from the bytes: which rows pass, and with what
//      values, must agree with a model of the number rules written here on its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "fuzz/fuzz_input.h"
#include "table/compare.h"
#include "table/dump.h"
#include "table/row_check.h"
#include "table/table_rows.h"

namespace {

using fuzz::ByteReader;
using fuzz::require;

table::CheckedRows readBack(const std::string& text, char separator = '\0') {
  table::RowsRead rows = table::readTableRows(text, separator);
  table::CheckedRows checked = table::checkRows(rows.rows);
  checked.errors.insert(checked.errors.end(), rows.errors.begin(), rows.errors.end());
  return checked;
}

void checkAnyText(const std::string& text) {
  table::CheckedRows checked = readBack(text);
  std::set<int> numbers;
  for (const table::WeaponUpdate& weapon : checked.weapons) {
    require(weapon.number >= 1 && weapon.number <= 245, "a passed weapon has a good number");
    require(numbers.insert(weapon.number).second, "no weapon passes twice");
    if (const auto& name = weapon.fields[0]) {
      const std::string& bytes = std::get<std::string>(*name);
      require(bytes.size() <= 15 && bytes.find('\0') == std::string::npos, "a name fits a slot");
    }
  }
}

table::WeaponTable tableFrom(ByteReader& input) {
  table::WeaponTable weapons(245);
  for (table::WeaponRecord& weapon : weapons) {
    std::string name = input.bytes(input.byte() % 16);
    for (char& c : name) c = c == '\0' ? 'z' : c;
    // A name cell of just two quote characters is what a spreadsheet saves for a cell typed as
    // "", and reads as the empty name: no table to round-trip holds that name.
    if (name == "\"\"") name = "\"z";
    weapon.name = name;
    for (std::uint8_t& value : weapon.values) value = input.byte();
  }
  return weapons;
}

// The checked weapons as a table, over the base for what they leave out.
table::WeaponTable applied(table::WeaponTable base, const table::CheckedRows& checked) {
  for (const table::WeaponUpdate& weapon : checked.weapons) {
    table::WeaponRecord& record = base[weapon.number - 1];
    if (weapon.fields[0]) record.name = std::get<std::string>(*weapon.fields[0]);
    for (int field = 1; field < 12; ++field) {
      if (weapon.fields[field])
        record.values[field - 1] = std::get<std::uint8_t>(*weapon.fields[field]);
    }
  }
  return base;
}

void checkRoundTrip(ByteReader& input) {
  std::uint8_t form = input.byte() % 4;
  table::WeaponTable weapons = tableFrom(input);
  if (form < 2) {
    auto format = form == 0 ? table::TableFormat::Csv : table::TableFormat::Json;
    table::CheckedRows checked = readBack(table::dumpTable(weapons, format));
    require(checked.errors.empty() && checked.weapons.size() == 245, "a dump reads back whole");
    require(applied(table::WeaponTable(245), checked) == weapons, "a dump reads back as the table");
    return;
  }
  table::WeaponTable base = tableFrom(input);
  std::vector<table::FieldDelta> deltas = table::compareTables(base, weapons);
  std::vector<table::ByteDelta> bytes;
  for (int offset = input.byte(); offset < 7000 && input.byte() % 4 != 0;
       offset += 1 + input.byte() * 7) {
    bytes.push_back({offset, input.byte(), input.byte()});
  }
  std::string patch = form == 2 ? table::patchCsv(deltas, bytes) : table::patchJson(deltas, bytes);
  table::CheckedRows checked = readBack(patch);
  require(checked.errors.empty(), "a patch reads back without faults");
  require(applied(base, checked) == weapons, "a patch turns the base into the mod");
  require(checked.bytes.size() == bytes.size(), "every byte change reads back");
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    const table::ByteUpdate& update = checked.bytes[index];
    require(update.offset == bytes[index].offset && update.value == bytes[index].after &&
                update.old == bytes[index].before,
            "a byte change reads back as it was written");
  }
}

// The model of a number cell: digits with an optional minus, optionally a point and zeros; in a
// file separated by ';' or tabs, one to three digits, a point and three digits are ambiguous.
std::optional<long long> modelNumber(const std::string& text, char separator) {
  std::size_t at = text.starts_with('-') ? 1 : 0, digits = 0;
  std::size_t point = text.find('.');
  if (separator != ',' && point != std::string::npos && point > at && point - at <= 3 &&
      text.size() == point + 4 && text.find_first_not_of("0123456789", at) == point &&
      text.find_first_not_of("0123456789", point + 1) == std::string::npos) {
    return std::nullopt;
  }
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    if (digits < 12) value = value * 10 + (text[at] - '0');
  }
  if (digits == 0 || digits > 12) return std::nullopt;
  if (at < text.size()) {
    if (text[at] != '.' || at + 1 == text.size()) return std::nullopt;
    for (++at; at < text.size(); ++at) {
      if (text[at] != '0') return std::nullopt;
    }
  }
  return text.starts_with('-') ? -value : value;
}

void checkNumberSheet(ByteReader& input) {
  static const char Alphabet[] = "0123456789.-5";
  const char separator = ",;\t"[input.byte() % 3];
  std::string sheet = std::string("number") + separator + "range\n";
  std::set<long long> seen;
  std::vector<std::pair<long long, std::optional<long long>>> expected;  // number, range
  bool anyFault = false;
  for (int row = 0, rows = input.byte() % 8; row < rows; ++row) {
    std::string cells[2];
    for (std::string& cell : cells) {
      for (int length = 1 + input.byte() % 5; length > 0; --length) {
        cell += Alphabet[input.byte() % (sizeof Alphabet - 1)];
      }
    }
    sheet += cells[0] + separator + cells[1] + "\n";
    std::optional<long long> number = modelNumber(cells[0], separator),
                             range = modelNumber(cells[1], separator);
    bool good = number && *number >= 1 && *number <= 245 && seen.insert(*number).second && range &&
                *range >= 0 && *range <= 255;
    anyFault = anyFault || !good;
    if (good) expected.emplace_back(*number, range);
  }
  table::CheckedRows checked = readBack(sheet);
  require(checked.errors.empty() == !anyFault, "a sheet is refused exactly when the model says");
  require(checked.weapons.size() == expected.size(), "the model's rows pass");
  for (std::size_t index = 0; index < expected.size(); ++index) {
    require(checked.weapons[index].number == expected[index].first, "numbers as the model");
    require(checked.weapons[index].fields[6] ==
                table::FieldValue(static_cast<std::uint8_t>(*expected[index].second)),
            "ranges as the model");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader input(data, size);
  switch (input.byte() % 3) {
    case 0:
      checkAnyText(input.rest());
      break;
    case 1:
      checkRoundTrip(input);
      break;
    default:
      checkNumberSheet(input);
      break;
  }
  return 0;
}
