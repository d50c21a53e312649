#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/change.h"
#include "data/change_journal.h"
#include "data/locked_game.h"
#include "platform/nation_file.h"

// The one writer of changes into the nation files, for both programs.
namespace data {

// How a change went.
struct WriteOutcome {
  enum class Result { Written, NothingToWrite, Refused, Failed };
  Result result = Result::NothingToWrite;
  // Refused: the files that cannot take the change, with the reasons; nothing was written.
  std::vector<FileRefusal> refused;
  // Failed: the files whose write or sync failed, with the reasons.
  std::vector<FileRefusal> failed;
  // Failed: the files written before the failure (and the failing one) whose old bytes could not
  // be put back; empty when every file holds what it held before the change.
  std::vector<FileRefusal> notRestored;
  // Written: the journal could not record the change, which is so not protected against a
  // crash; the reason. Empty when it was recorded.
  std::string unprotected;
};

// What a change is written with.
struct WriteRequest {
  platform::NationFileAccess* access = nullptr;
  ChangeJournal* journal = nullptr;   // none: the change is not recorded
  std::string program;                // who made it, for the journal: "weapon-editor"
  std::vector<std::uint64_t> undoes;  // an undo: the changes it reverts
  // Files that must be there: one of them missing refuses the change.
  std::vector<int> expected;
};

// Writes the change into every file of the locked game, all or none. Before the first byte it
// checks that every present file can take the whole change (open for writing and locked, a
// regular file inside the directory, long enough), else writes nothing and names each file that
// cannot; reads the stretch of the table the change touches from each file (one read), records
// the change with every file's old bytes in the journal and syncs it; then writes the stretch
// into each file in one write, syncs the file, and records in the journal how the change ended,
// all with the ending signals held. When a write or a sync fails, the old bytes are written back
// into every file already written, and the outcome says whether that worked.
WriteOutcome writeChange(LockedGame& game, const Change& change, const WriteRequest& request);

// The bytes a held file has at the change's spans, one span after the other, read with one read
// of the stretch they lie in; the error of a read that failed or met the end of the file.
platform::FileResult<std::vector<std::uint8_t>> spanBytes(const platform::NationFile& file,
                                                          const Change& change);

}  // namespace data
