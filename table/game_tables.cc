#include "table/game_tables.h"

#include "data/field_edit.h"
#include "platform/nation_file.h"

namespace table {

std::optional<TableBytes> readTableBytes(const std::string& path) {
  platform::NationFileMatch match = platform::findNationFile(path);
  if (match.path.empty()) return std::nullopt;
  std::optional<platform::NationFile> file =
      platform::NationFile::openExistingForReading(match.path);
  TableBytes bytes(WeaponTableSize);
  if (!file || file->readAt(0, bytes) != WeaponTableSize) return std::nullopt;
  return bytes;
}

GameTables readGameTables(const std::string& directory) {
  GameTables game;
  for (int index = 0; index < NationCount; ++index) {
    std::string path = directory + "/" + NationFileNames[index];
    TableRead read = readNationTable(path);
    std::optional<TableBytes> bytes =
        read.status == TableStatus::Read ? readTableBytes(path) : std::nullopt;
    if (read.status == TableStatus::Read && bytes) {
      game.tables.tables[index] = std::move(read.weapons);
      game.bytes[index] = std::move(bytes);
    } else if (read.status == TableStatus::Missing) {
      game.tables.missing.push_back(NationFileNames[index]);
    } else {
      if (read.status == TableStatus::Read) read.status = TableStatus::Unreadable;
      game.tables.problems.push_back(tableProblem(path, read));
    }
  }
  return game;
}

std::vector<ByteDelta> byteDeltas(const TableBytes& base, const TableBytes& mod) {
  TableBytes patched = base;
  WeaponTable modTable = tableFromBytes(mod);
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      data::FieldEdit edit = fieldEdit(weapon, field, fieldValue(modTable[weapon - 1], field));
      data::EditBytes bytes = data::editBytes(edit);
      std::copy(bytes.bytes.begin(), bytes.bytes.begin() + static_cast<long>(bytes.size),
                patched.begin() + edit.offset);
    }
  }
  std::vector<ByteDelta> deltas;
  for (std::size_t at = 0; at < WeaponTableSize; ++at) {
    if (patched[at] != mod[at]) deltas.push_back({static_cast<int>(at), patched[at], mod[at]});
  }
  return deltas;
}

}  // namespace table
