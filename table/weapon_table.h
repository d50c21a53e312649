#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "data/field_edit.h"
#include "data/weapon_field.h"
#include "platform/nation_file.h"

// The weapon table of one nation file as plain records: the 245 weapons the editor shows, each
// with its name and eleven values, read by the editor's own rules.
namespace table {

// The five nation files, in the order the tool lists them.
using platform::NationFileNames;
inline constexpr int NationCount = static_cast<int>(NationFileNames.size());

using data::WeaponTableSize;

// One weapon as the editor shows it.
struct WeaponRecord {
  std::string name;  // 0 to 15 bytes of code page 437, none of them zero
  std::array<std::uint8_t, data::ValueCount> values{};  // projectileSize to unknownC

  bool operator==(const WeaponRecord&) const = default;
};

// Weapons 1 to 245 of one file; weapon n is at index n - 1.
using WeaponTable = std::vector<WeaponRecord>;

// What one field of a weapon holds: a name's bytes or a one-byte value.
using FieldValue = std::variant<std::string, std::uint8_t>;

// How reading the table of a nation file went.
enum class TableStatus { Read, Missing, Unreadable, TooShort, Ambiguous, NotRegular };

// The table of one nation file, or why there is none.
struct TableRead {
  TableStatus status = TableStatus::Missing;
  WeaponTable weapons;                  // 245 records when status is Read
  platform::FileError error;            // why an unreadable file could not be read
  std::size_t size = 0;                 // the bytes a file too short holds
  std::vector<std::string> candidates;  // Ambiguous: the names that match without regard to case
};

// Weapons 1 to 245 of a whole table (at least WeaponTableSize bytes), read by the editor's
// rules: a name is its slot's bytes up to the first zero byte, a value its byte.
WeaponTable tableFromBytes(std::span<const std::uint8_t> bytes);

// Reads the table of an open file with one read: Read, or TooShort, or Unreadable with the error
// of a read that failed.
TableRead readOpenTable(const platform::NationFile& file);

// Opens a nation file (a name of NationFileNames, or any path), found as findNationFile finds
// it, for reading and reads weapons 1 to 245. A name that is not there is Missing, one that is
// there but no regular file (a directory, FIFO) with no regular file in other case NotRegular; two
// names that match without regard to case are Ambiguous; a file that cannot be opened or read is
// Unreadable; one shorter than WeaponTableSize is TooShort.
TableRead readNationTable(const std::string& name);

// What is wrong with a file that was not Read: "OBBR: Permission denied", "OBBR: too short for
// the weapon table (4000 bytes of 7000)", "OBBR: missing", "OBBR: two files match: Obbr, obbr".
std::string tableProblem(const std::string& name, const TableRead& read);

// The value of the field with the given index in WeaponFields.
FieldValue fieldValue(const WeaponRecord& weapon, int field);

// The value as the tool prints it: a name as quoted UTF-8, a byte in decimal.
std::string shownValue(const FieldValue& value);
void appendShownValue(std::string& out, const FieldValue& value);

// The value as a CSV cell holds it: a name as UTF-8 without quotes, a byte in decimal.
std::string cellText(const FieldValue& value);

// How the tool names a field of a weapon in its output: "weapon 12, range".
std::string fieldLabel(int weaponNumber, int field);
void appendFieldLabel(std::string& out, int weaponNumber, int field);

// The edit that gives a field of weapon n the value, at the offset of its entry.
data::FieldEdit fieldEdit(int weaponNumber, int field, const FieldValue& value);

}  // namespace table
