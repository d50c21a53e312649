#include "table/weapon_table.h"

#include <string.h>

#include <cerrno>
#include <optional>

#include "data/weapon_view.h"
#include "platform/nation_file.h"
#include "table/weapon_name.h"

namespace table {

namespace {

// The number of bytes the file holds of its table, up to WeaponTableSize.
std::size_t tableBytes(const platform::NationFile& file) {
  std::vector<std::uint8_t> bytes(WeaponTableSize);
  return file.readAt(0, bytes);
}

// Each field is read as the editor reads it for its screen, so both always show the same.
WeaponRecord readWeapon(const platform::NationFile& file, int weaponNumber) {
  WeaponRecord weapon;
  weapon.name = data::readName(&file, data::fieldOffset(data::WeaponFields[0], weaponNumber));
  for (int index = 0; index < data::ValueCount; ++index) {
    const data::WeaponField& field = data::WeaponFields[index + 1];
    weapon.values[index] =
        static_cast<std::uint8_t>(data::readValue(&file, data::fieldOffset(field, weaponNumber)));
  }
  return weapon;
}

// A name that is not a regular file is missing, as the editor's start-up check has it; a file
// that is there but cannot be opened is an error.
TableRead openFailure(const std::string& name, int error) {
  TableRead read;
  read.status = platform::regularFileExists(name) ? TableStatus::Unreadable : TableStatus::Missing;
  read.error = error;
  return read;
}

}  // namespace

TableRead readNationTable(const std::string& name) {
  errno = 0;
  std::optional<platform::NationFile> file = platform::NationFile::openExistingForReading(name);
  if (!file) return openFailure(name, errno != 0 ? errno : EIO);
  TableRead read;
  read.size = tableBytes(*file);
  read.status = read.size < WeaponTableSize ? TableStatus::TooShort : TableStatus::Read;
  for (int number = 1; read.status == TableStatus::Read && number <= data::LastWeaponNumber;
       ++number) {
    read.weapons.push_back(readWeapon(*file, number));
  }
  return read;
}

std::string tableProblem(const std::string& name, const TableRead& read) {
  switch (read.status) {
    case TableStatus::Read:
      return "";
    case TableStatus::Missing:
      return name + ": missing";
    case TableStatus::Unreadable:
      return name + ": " + strerror(read.error);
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
  if (const std::string* name = std::get_if<std::string>(&value)) {
    return quotedText(nameAsUtf8(*name));
  }
  return std::to_string(std::get<std::uint8_t>(value));
}

std::string fieldLabel(int weaponNumber, int field) {
  return "weapon " + std::to_string(weaponNumber) + ", " +
         std::string(data::WeaponFields[field].name);
}

data::FieldEdit fieldEdit(int weaponNumber, int field, const FieldValue& value) {
  std::int32_t offset = data::fieldOffset(data::WeaponFields[field], weaponNumber);
  if (const std::string* name = std::get_if<std::string>(&value)) {
    return data::FieldEdit::ofName(offset, *name);
  }
  return data::FieldEdit::ofNumber(offset, std::get<std::uint8_t>(value));
}

}  // namespace table
