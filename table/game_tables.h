#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/nation_tables.h"

// The five nation files of one game directory as compare reads them: the weapon tables, and
// the bytes of each table as they are, the ones outside the fields included.
namespace table {

using TableBytes = std::vector<std::uint8_t>;  // the first WeaponTableSize bytes of a file

struct GameTables {
  NationTables tables;  // the problems named by the file's path
  std::array<std::optional<TableBytes>, NationCount> bytes;
};

// Reads the five nation files of a directory (found as findNationFile finds them).
GameTables readGameTables(const std::string& directory);

// The table bytes of a file, or nullopt when it cannot be read whole.
std::optional<TableBytes> readTableBytes(const std::string& path);

// One byte of the table, other than those the fields' values are written with.
struct ByteDelta {
  int offset = 0;
  std::uint8_t before = 0;
  std::uint8_t after = 0;

  bool operator==(const ByteDelta&) const = default;
};

// The bytes of the table that differ between base and mod once the base has been given the
// mod's fields as an import writes them (a name and the zero after it, a value's byte): the
// bytes a patch of the fields alone does not carry.
std::vector<ByteDelta> byteDeltas(const TableBytes& base, const TableBytes& mod);

// The table bytes outside the fields that a mod changed, over all the files both games have:
// those changed alike in every one of them, which a patch can carry, and a line for each that
// changed in some files only or differently ("table byte 44: OBPZ 0 -> 65, OBBR 0 -> 66; the
// other files unchanged"), which no patch for all five files can. Files missing in either game
// are left out.
struct GameByteDeltas {
  std::vector<ByteDelta> shared;
  std::vector<std::string> uneven;
};
GameByteDeltas gameByteDeltas(const GameTables& base, const GameTables& mod);

}  // namespace table
