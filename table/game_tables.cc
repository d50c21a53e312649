/*
 * Reads the nation files of a game directory as both weapon tables and raw bytes, then finds the
 * byte changes between two games that their fields do not account for. readGameTables supplies the
 * input, byteDeltas compares one pair of files, and gameByteDeltas runs it for each nation file
 * present in both games and sorts the results by whether the files agree.
 */
#include "table/game_tables.h"

#include <algorithm>

#include "data/field_edit.h"
#include "platform/nation_file.h"

namespace table {

std::optional<TableBytes> readTableBytes(const std::string& path) {
  platform::NationFileMatch match = platform::findNationFile(path);
  if (match.path.empty()) return std::nullopt;
  platform::FileResult<platform::NationFile> file =
      platform::NationFile::openExistingForReading(match.path);
  if (!file) return std::nullopt;
  TableBytes bytes(WeaponTableSize);
  platform::FileResult<std::size_t> read = file->readAt(0, bytes);
  // A file shorter than the table gives a short read, which counts as a failure, so callers can
  // index up to WeaponTableSize.
  if (!read || *read != WeaponTableSize) return std::nullopt;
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
      // Weapons and bytes are stored together or not at all, and each file ends up in exactly one
      // of tables, missing and problems.
      game.tables.tables[index] = std::move(read.weapons);
      game.bytes[index] = std::move(bytes);
    } else if (read.status == TableStatus::Missing) {
      game.tables.missing.push_back(NationFileNames[index]);
    } else {
      // The weapons were read but the second reading, for the bytes, failed. The status must
      // change, or the problem would be reported with the status of a success.
      if (read.status == TableStatus::Read) read.status = TableStatus::Unreadable;
      game.tables.problems.push_back(tableProblem(path, read));
    }
  }
  return game;
}

// Both arguments must hold WeaponTableSize bytes, as those from readTableBytes do.
std::vector<ByteDelta> byteDeltas(const TableBytes& base, const TableBytes& mod) {
  TableBytes patched = base;
  WeaponTable modTable = tableFromBytes(mod);
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      data::FieldEdit edit = fieldEdit(weapon, field, fieldValue(modTable[weapon - 1], field));
      data::EditBytes bytes = data::editBytes(edit);
      // Only the bytes the edit writes are copied, so the base's bytes behind a shorter name stay
      // and can show up as deltas. If a slot holds A B C 0 in the base and A B 0 Q in the mod, the
      // patched slot is A B 0 0, and its fourth byte is a delta from 0 to Q.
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

GameByteDeltas gameByteDeltas(const GameTables& base, const GameTables& mod) {
  std::vector<std::vector<ByteDelta>> perFile;
  // Maps a position in perFile to its nation index. If the third file is left out, files is 0, 1,
  // 3, 4, and position 2 means nation 3.
  std::vector<int> files;
  for (int index = 0; index < NationCount; ++index) {
    if (!base.bytes[index] || !mod.bytes[index]) continue;
    perFile.push_back(byteDeltas(*base.bytes[index], *mod.bytes[index]));
    files.push_back(index);
  }
  std::vector<std::vector<const ByteDelta*>> atOffset(WeaponTableSize,
                                                      std::vector<const ByteDelta*>(files.size()));
  for (std::size_t file = 0; file < files.size(); ++file) {
    // A null pointer means the file has no delta at that offset. The pointers lead into perFile,
    // which must not change from here on.
    for (const ByteDelta& delta : perFile[file]) atOffset[delta.offset][file] = &delta;
  }
  GameByteDeltas deltas;
  for (const std::vector<const ByteDelta*>& each : atOffset) {
    bool any = std::any_of(each.begin(), each.end(), [](const ByteDelta* d) { return d; });
    if (!any) continue;
    // The null test comes first, so a null front fails on the first element before it is
    // dereferenced. Equality includes the old byte: 0 -> 65 in one file and 1 -> 65 in another are
    // uneven.
    bool alike = std::all_of(each.begin(), each.end(),
                             [&](const ByteDelta* d) { return d && *d == *each.front(); });
    if (alike) {
      deltas.shared.push_back(*each.front());
      continue;
    }
    std::string line;
    int offset = 0;
    for (std::size_t file = 0; file < files.size(); ++file) {
      if (!each[file]) continue;
      offset = each[file]->offset;
      line += (line.empty() ? "" : ", ") + std::string(NationFileNames[files[file]]) + " " +
              std::to_string(each[file]->before) + " -> " + std::to_string(each[file]->after);
    }
    bool some = std::any_of(each.begin(), each.end(), [](const ByteDelta* d) { return !d; });
    deltas.uneven.push_back("table byte " + std::to_string(offset) + ": " + line +
                            (some ? "; the other files unchanged" : ""));
  }
  return deltas;
}

}  // namespace table
