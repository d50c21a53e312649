/*
 * Reads the weapon table from the start of a nation file into records, and turns single fields
 * into values, text and edits. A read opens the file, takes up to WeaponTableSize bytes and
 * decodes them only when all are there; a failed open or read, or a short file, becomes a status
 * that tableProblem puts into words. Weapon numbers start at 1 but the records are indexed from 0;
 * field 0 is the name and field n is values[n - 1].
 */
#include "table/weapon_table.h"

#include <string.h>

#include <cerrno>
#include <optional>

#include "platform/decimal_text.h"
#include "platform/nation_file.h"
#include "platform/plain_text.h"
#include "table/weapon_name.h"

namespace table {

namespace {

// A name that is not there is missing; a directory or a pipe of the name is no nation file, but
// neither is the file missing; two files of the name but for case are told with their names;
// one that is there, or cannot be looked at, but cannot be opened is an error with its reason.
TableRead openFailure(const std::string& name, const platform::FileError& error) {
  TableRead read;
  // Kept whatever the status, though tableProblem prints its text only for Unreadable.
  read.error = error;
  switch (error.kind) {
    case platform::FileErrorKind::Missing:
      read.status = TableStatus::Missing;
      break;
    case platform::FileErrorKind::NotRegular:
      read.status = TableStatus::NotRegular;
      break;
    case platform::FileErrorKind::Ambiguous:
      read.status = TableStatus::Ambiguous;
      // The names come from a separate search, made after the open failed.
      read.candidates = platform::findNationFile(name).candidates;
      break;
    default:
      // ENOENT, and ENOTDIR for a path part that is no directory, also mean that no such file is
      // there, even when the kind is not Missing.
      read.status = error.code == ENOENT || error.code == ENOTDIR ? TableStatus::Missing
                                                                  : TableStatus::Unreadable;
  }
  return read;
}

// Needs the bytes of the whole table, as no offset is checked against their length.
WeaponRecord weaponFromBytes(std::span<const std::uint8_t> bytes, int weaponNumber) {
  WeaponRecord weapon;
  std::size_t slot =
      static_cast<std::size_t>(data::fieldOffset(data::WeaponFields[0], weaponNumber));
  // A name ends at its first zero byte or, when it fills the slot, after NameFieldSize bytes with
  // no zero; what follows the zero is not kept.
  for (std::size_t at = slot; at < slot + data::NameFieldSize && bytes[at] != 0; ++at) {
    weapon.name.push_back(static_cast<char>(bytes[at]));
  }
  for (int index = 0; index < data::ValueCount; ++index) {
    weapon.values[index] = bytes[data::fieldOffset(data::WeaponFields[index + 1], weaponNumber)];
  }
  return weapon;
}

std::string joinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    joined += (joined.empty() ? "" : ", ") + platform::printableText(name);
  }
  return joined;
}

}  // namespace

WeaponTable tableFromBytes(std::span<const std::uint8_t> bytes) {
  WeaponTable weapons;
  weapons.reserve(data::LastWeaponNumber);
  for (int number = 1; number <= data::LastWeaponNumber; ++number) {
    weapons.push_back(weaponFromBytes(bytes, number));
  }
  return weapons;
}

TableRead readOpenTable(const platform::NationFile& file) {
  // The buffer bounds the read, so a longer file also gives a size of WeaponTableSize.
  std::vector<std::uint8_t> bytes(WeaponTableSize);
  TableRead read;
  platform::FileResult<std::size_t> count = file.readAt(0, bytes);
  if (!count) {
    read.status = TableStatus::Unreadable;
    read.error = count.error();
    return read;
  }
  // A read that stops early without an error has met the end of the file.
  read.size = *count;
  read.status = read.size < WeaponTableSize ? TableStatus::TooShort : TableStatus::Read;
  // After a short read the end of the buffer holds nothing from the file, and decoding it would
  // make up values; weapons stays empty instead.
  if (read.status == TableStatus::Read) read.weapons = tableFromBytes(bytes);
  return read;
}

TableRead readNationTable(const std::string& name) {
  platform::FileResult<platform::NationFile> file =
      platform::NationFile::openExistingForReading(name);
  if (!file) return openFailure(name, file.error());
  return readOpenTable(*file);
}

std::string tableProblem(const std::string& name, const TableRead& read) {
  switch (read.status) {
    case TableStatus::Read:
      return "";
    case TableStatus::Missing:
      return name + ": missing";
    case TableStatus::Unreadable:
      return name + ": " + read.error.text();
    case TableStatus::Ambiguous:
      return name +
             ": more than one file has this name but for case: " + joinedNames(read.candidates);
    case TableStatus::NotRegular:
      return name + ": not a regular file";
    // Leaves the switch for the message below, which sets the bytes read against those needed.
    case TableStatus::TooShort:
      break;
  }
  return name + ": too short for the weapon table (" + std::to_string(read.size) + " bytes of " +
         std::to_string(WeaponTableSize) + ")";
}

FieldValue fieldValue(const WeaponRecord& weapon, int field) {
  if (field == 0) return weapon.name;
  return weapon.values[field - 1];
}

std::string shownValue(const FieldValue& value) {
  std::string text;
  appendShownValue(text, value);
  return text;
}

void appendShownValue(std::string& out, const FieldValue& value) {
  if (const std::string* name = std::get_if<std::string>(&value)) {
    appendQuotedName(out, *name);
  } else {
    platform::appendDecimal(out, std::get<std::uint8_t>(value));
  }
}

// Unlike shownValue, gives a name without quotes or escapes, so a quote or backslash in it stands
// as it is.
std::string cellText(const FieldValue& value) {
  if (const std::string* name = std::get_if<std::string>(&value)) return nameAsUtf8(*name);
  return std::to_string(std::get<std::uint8_t>(value));
}

std::string fieldLabel(int weaponNumber, int field) {
  std::string label;
  appendFieldLabel(label, weaponNumber, field);
  return label;
}

void appendFieldLabel(std::string& out, int weaponNumber, int field) {
  out += "weapon ";
  platform::appendDecimal(out, weaponNumber);
  out += ", ";
  out += data::WeaponFields[field].name;
}

// The type the value holds picks the kind of edit, not the field, so field 0 must come with a
// string and the others with a byte.
data::FieldEdit fieldEdit(int weaponNumber, int field, const FieldValue& value) {
  std::int32_t offset = data::fieldOffset(data::WeaponFields[field], weaponNumber);
  if (const std::string* name = std::get_if<std::string>(&value)) {
    return data::FieldEdit::ofName(offset, *name);
  }
  return data::FieldEdit::ofNumber(offset, std::get<std::uint8_t>(value));
}

}  // namespace table
