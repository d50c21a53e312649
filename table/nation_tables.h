#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "table/weapon_table.h"

// The weapon tables of all five nation files at once, for comparing them.
namespace table {

// One entry per nation file, in the order of NationFileNames.
struct NationTables {
  std::array<std::optional<WeaponTable>, NationCount> tables;  // nullopt: missing or unreadable
  std::vector<std::string> missing;                            // the files that are not there
  std::vector<std::string> problems;  // the files that are there but cannot be read whole

  // The number of files whose table was read.
  int presentCount() const;
};

// A nation file's name and what it holds in one field of one weapon.
struct FileValue {
  std::string file;
  FieldValue value;

  bool operator==(const FileValue&) const = default;
};

// What each file that was read holds in a field of a weapon, in the order of NationFileNames.
std::vector<FileValue> fileValues(const NationTables& tables, int weaponNumber, int field);

// Whether all the values are the same (true for none).
bool allAlike(const std::vector<FileValue>& values);

// Reads the five nation files of the working directory, one open at a time.
NationTables readNationTables();

// The index of a nation file's name in NationFileNames, or -1 for any other name.
int nationIndex(const std::string& name);

}  // namespace table
