#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/change.h"
#include "platform/nation_file.h"

// The change journal: one text file per game directory, kept outside it, in which every change
// is recorded with the old and the new bytes of every file before the first byte is written, and
// marked finished afterwards. It lets a change cut short by a crash be completed, and any change
// be listed and undone.
namespace data {

// One change as the journal holds it.
struct JournalEntry {
  std::uint64_t id = 0;   // unique within the journal; the time it was made, in nanoseconds
  std::int64_t time = 0;  // seconds since 1970
  std::string program;    // "weapon-editor", "weapon-table-import" ...: no spaces
  std::vector<std::uint64_t> undoes;  // the changes an undo reverted
  Change change;
  // The bytes each file held at the spans before the change, one span after the other; empty
  // for a file the change was not written into.
  std::array<std::vector<std::uint8_t>, NationCount> old;
  std::string outcome;  // "" while unfinished; "done", "rolled-back", "completed" ...

  bool operator==(const JournalEntry&) const = default;
};

// Most changes kept, and most bytes: beyond either, the oldest are dropped.
inline constexpr std::size_t JournalChangeLimit = 1000;
inline constexpr std::size_t JournalByteLimit = 4 * 1024 * 1024;

// The line that records a change, and the one that records how it ended; each begins with a
// newline and ends with a check of its own text.
std::string changeLine(const JournalEntry& entry);
std::string outcomeLine(std::uint64_t id, const std::string& outcome);

// The entries of a journal's text, oldest first, each with the outcome its end line gave. A line
// that is cut short or fails its check is passed over: a change is begun only once its line is
// whole and synced.
std::vector<JournalEntry> parseJournal(const std::string& text);

// Where the journal of the game in the working directory is kept: journalFolder()/NAME-HASH.journal
// with NAME the directory's own name and HASH one of its whole path. Empty when there is no
// folder for it, or the folder would lie inside the game directory.
std::string journalPathForWorkingDirectory();

class ChangeJournal {
 public:
  // The journal of the working directory's game; opened (and made, when a change is begun) at
  // the first call that needs it, and kept open for the run while its path leads to it.
  ChangeJournal() : path_(journalPathForWorkingDirectory()), followsWorkingDirectory_(true) {}
  explicit ChangeJournal(std::string path) : path_(std::move(path)) {}

  // Every entry, oldest first; empty when there is no journal.
  std::vector<JournalEntry> entries();
  // The entries begun and never finished (or whose old bytes could not all be put back), oldest
  // first: found by a look at the lines' first words, only those entries read whole.
  std::vector<JournalEntry> unfinished();
  // The same, for a caller that holds the game's locks, under which no other program writes the
  // journal: read only when its size is not the one this object last saw or left it at, so that
  // a run of edits does not read the journal again at each one.
  std::vector<JournalEntry> unfinishedUnderLocks();
  // Records the entry as begun, given an id and the time, and syncs the journal. False, with
  // problem() set, when the journal cannot be written: the change is then not protected.
  bool begin(JournalEntry& entry);
  // Records how the change ended (no sync: a lost end line is found to be finished).
  void finish(const JournalEntry& entry, const std::string& outcome);
  // Why the journal cannot be written, e.g. "/home/p/.local/state/weapon-editor: Read-only file
  // system"; empty when it can.
  const std::string& problem() const { return problem_; }

 private:
  bool openFile(bool create);
  void keepWithinLimits();

  std::string path_;
  // The journal of the working directory's game: its path is worked out again before each use.
  bool followsWorkingDirectory_ = false;
  std::optional<platform::JournalFile> file_;
  std::string problem_;
  std::uint64_t lastId_ = 0;
  std::size_t changesSinceBound_ = 0;
  // The journal's size as this object last read or wrote it under the locks; -1: not known.
  std::int64_t knownSize_ = -1;

  // Whether unfinishedUnderLocks() has just looked for the journal and found it open.
  bool lookedUnderLocks_ = false;

  void appended(const std::string& line, bool written);
  std::vector<JournalEntry> readUnfinished();
};

}  // namespace data
