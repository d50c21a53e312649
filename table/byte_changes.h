#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/nation_file.h"
#include "table/game_tables.h"
#include "table/row_check.h"

// The raw byte changes of a patch made with compare --bytes, on their way into the nation files.
namespace table {

// The table bytes of each nation file that was read, in the order of NationFileNames.
using FileBytes = std::array<std::optional<TableBytes>, NationCount>;

// Reads the table bytes of the nation files of the working directory whose tables are there.
FileBytes readFileBytes(const NationTables& tables);

// One byte of the table given a new value, and the files that held another, with it.
struct ByteChange {
  int offset = 0;
  std::uint8_t value = 0;
  std::vector<std::pair<std::string, std::uint8_t>> before;
};

// The changes that give every file the byte of each update; bytes every file holds are left out.
std::vector<ByteChange> byteChanges(const FileBytes& files, const std::vector<ByteUpdate>& bytes);

// "table byte 44: 0 -> 65" when every file held 0; otherwise "table byte 44: OBPZ 0 -> 65, ...".
std::string byteChangeLine(const ByteChange& change, int filesRead);

// The updates given with an old byte that a file holds neither that nor the new one in: "line 9,
// table byte 44: the old value is 0, but OBBR holds 3; the new value is 65". `conflicting` is
// given the index of each such update.
std::vector<std::string> byteConflicts(const FileBytes& files, const std::vector<ByteUpdate>& bytes,
                                       std::vector<std::size_t>& conflicting);

}  // namespace table
