#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "table/table_rows.h"
#include "table/weapon_table.h"

// The check of an imported weapon table, every row of it, before anything is written.
namespace table {

// One weapon of an imported table that passed the check: its number and the fields it gives.
struct WeaponUpdate {
  int line = 0;
  int number = 0;
  std::array<std::optional<FieldValue>, data::FieldCount> fields;    // nullopt: not given
  std::array<std::optional<FieldValue>, data::FieldCount> old = {};  // the old values given

  bool operator==(const WeaponUpdate&) const = default;
};

// A raw change of one table byte, as compare --bytes writes it.
struct ByteUpdate {
  int line = 0;
  int offset = 0;  // 0 to WeaponTableSize - 1
  std::uint8_t value = 0;
  std::optional<std::uint8_t> old;

  bool operator==(const ByteUpdate&) const = default;
};

// The weapons of the rows that passed, and a fault for everything wrong in the others.
struct CheckedRows {
  std::vector<WeaponUpdate> weapons;
  std::vector<std::string> errors;
  std::vector<ByteUpdate> bytes = {};  // the rows with an offset, each offset once
};

// Checks each row: keys "number", the field names of WeaponFields and old.FIELD for the old
// value of a field, each at most once; a weapon number from 1 to 245 that no other row has; a
// name of at most 15 characters that code page 437 holds; whole values from 0 to 255, where
// 12.0 or 12.00 (as spreadsheets write whole numbers) is 12. A row may leave out any field but
// the number. A row with an offset (0 to 6999) instead is a raw byte change: a byte (0 to 255)
// and perhaps its old.byte, and no number or field. A JSON number in exponent form with a whole
// value (5e1) counts as that value. Each fault names the line, the index of a JSON list's element,
// the weapon when its number is good, and the field: "line 7, weapon 12, range: expected a value
// from 0 to 255, found 300". Takes time in proportion to the cells.
CheckedRows checkRows(const std::vector<TableRow>& rows);

}  // namespace table
