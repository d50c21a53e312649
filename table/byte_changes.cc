/*
 * Compares the byte updates of a patch with the table bytes held by the nation files, and words
 * the result. readFileBytes supplies the held bytes; byteChanges and byteConflicts both go through
 * them in the order of NationFileNames, passing over files that were not read. Nothing is written
 * to the files here.
 */
#include "table/byte_changes.h"

namespace table {

FileBytes readFileBytes(const NationTables& tables) {
  FileBytes files;
  for (int index = 0; index < NationCount; ++index) {
    // A file without tables keeps an empty optional, which the loops below skip.
    if (tables.tables[index]) files[index] = readTableBytes(NationFileNames[index]);
  }
  return files;
}

std::vector<ByteChange> byteChanges(const FileBytes& files, const std::vector<ByteUpdate>& bytes) {
  std::vector<ByteChange> changes;
  for (const ByteUpdate& update : bytes) {
    ByteChange change{update.offset, update.value, {}};
    for (int index = 0; index < NationCount; ++index) {
      if (!files[index]) continue;
      // The offset is not checked here; it must lie within the table bytes.
      std::uint8_t held = (*files[index])[update.offset];
      if (held != update.value) change.before.emplace_back(NationFileNames[index], held);
    }
    if (!change.before.empty()) changes.push_back(std::move(change));
  }
  return changes;
}

std::string byteChangeLine(const ByteChange& change, int filesRead) {
  std::string line = "table byte " + std::to_string(change.offset) + ":";
  std::string arrow = " -> " + std::to_string(change.value);
  // One old value stands for all only when every file read is in the list. With 5 files read and 4
  // listed, the files are named even if those 4 held the same byte.
  bool alike = static_cast<int>(change.before.size()) == filesRead;
  for (const auto& each : change.before) alike = alike && each.second == change.before[0].second;
  // Reads the first entry, so a change must list at least one file; byteChanges leaves out those
  // that list none.
  if (alike) return line + " " + std::to_string(change.before[0].second) + arrow;
  for (std::size_t index = 0; index < change.before.size(); ++index) {
    line += (index == 0 ? " " : ", ") + change.before[index].first + " " +
            std::to_string(change.before[index].second) + arrow;
  }
  return line;
}

std::vector<std::string> byteConflicts(const FileBytes& files, const std::vector<ByteUpdate>& bytes,
                                       std::vector<std::size_t>& conflicting) {
  std::vector<std::string> conflicts;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const ByteUpdate& update = bytes[at];
    if (!update.old) continue;
    std::string holders;
    for (int index = 0; index < NationCount; ++index) {
      if (!files[index]) continue;
      std::uint8_t held = (*files[index])[update.offset];
      // A file that already holds the new value is no conflict: with old 0 and new 65, a held 0 or
      // 65 passes and a 3 is reported.
      if (held == *update.old || held == update.value) continue;
      holders += (holders.empty() ? "" : ", ") + std::string(NationFileNames[index]) + " holds " +
                 std::to_string(held);
    }
    if (holders.empty()) continue;
    // Added in step with the message, so both lists run in the same order. Entries the caller
    // already had in the list stay.
    conflicting.push_back(at);
    conflicts.push_back("line " + std::to_string(update.line) + ", table byte " +
                        std::to_string(update.offset) + ": the old value is " +
                        std::to_string(*update.old) + ", but " + holders + "; the new value is " +
                        std::to_string(update.value));
  }
  return conflicts;
}

}  // namespace table
