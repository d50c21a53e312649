#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/change.h"
#include "platform/nation_file.h"

// The nation files of the game directory opened for writing and locked, for one change.
namespace data {

// A nation file that is open and locked.
struct HeldNationFile {
  int nation = 0;  // index in NationFileNames
  platform::NationFile file;
  // Another name of a file held already (a link inside the directory): locked and written once,
  // under the first name.
  bool alias = false;
};

// A nation file that cannot take a change, and why ("Permission denied", "not a regular file",
// "a link out of the game directory", "too short").
struct FileRefusal {
  int nation = 0;
  std::string reason;
  platform::FileErrorKind kind = platform::FileErrorKind::System;
  bool operator==(const FileRefusal&) const = default;
};

// What a program does while another one holds a lock it needs.
struct LockWait {
  // Told once, before the first wait, with the name of the file waited for.
  std::function<void(const char* name)> waiting;
  // When set, the lock is tried again each time this returns true, and given up when it returns
  // false (the user chose to leave); when not set, the wait blocks until the lock is free.
  std::function<bool()> pause;
};

// The nation files as a change finds them.
struct LockedGame {
  std::vector<HeldNationFile> files;  // in the order of NationFileNames
  std::vector<FileRefusal> refused;   // there, but not open for writing or not locked
  std::vector<int> missing;           // nothing of the name is there
  bool abandoned = false;             // the wait for a lock was given up: nothing is held

  const HeldNationFile* held(int nation) const;
};

// Opens every nation file that is there for reading and writing and takes an exclusive lock on
// each, always in the order OBPZ, OBBR, OBMA, OBJA, OBUS, so that programs that all lock so
// never wait for each other in a circle. A file that cannot be opened for writing (read-only, a
// FIFO, a link out of the directory) is refused with its reason; the locks on the others are
// kept, so that the refusal is told with the game held still.
LockedGame lockGame(platform::NationFileAccess& access, const LockWait& wait = {});

// Whether every present file was opened and locked.
inline bool everyFileHeld(const LockedGame& game) {
  return game.refused.empty() && !game.abandoned;
}

// "OBJA, OBUS (Permission denied), OBMA (a link out of the game directory)": the files, grouped
// by reason in the order the reasons first occur.
std::string refusalText(const std::vector<FileRefusal>& refusals);

}  // namespace data
