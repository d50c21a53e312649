#pragma once

#include <string>
#include <vector>

#include "data/change_journal.h"
#include "data/locked_game.h"
#include "platform/nation_file.h"

// Completing the changes a crash cut short, from the journal.
namespace data {

// Whether the journal holds a change that was begun and never finished.
bool hasUnfinishedChange(const std::vector<JournalEntry>& entries);

// What the completion of one change cut short did, and the line that says so.
struct Completion {
  enum class Kind {
    Stands,         // every file had taken it: it was marked finished
    RolledBack,     // every file holds its old bytes again (or never lost them)
    NotRolledBack,  // the old bytes could not all be put back: the files may disagree
  };
  Kind kind = Kind::RolledBack;
  std::string line;
};

// Completes every unfinished change of the journal in the locked game (every writer does so
// before its own change, so that none is written over a change cut short): when every file it was
// written into holds its new bytes, it is marked finished; otherwise each file is given back its
// old bytes, so that all of them agree as they did before. Gives one line for each, saying what
// was done: "a change by weapon-editor at 2026-12-20 19:30:05 UTC was cut short: rolled back in
// OBPZ, OBBR".
std::vector<Completion> completeUnfinished(LockedGame& game, ChangeJournal& journal,
                                           platform::NationFileAccess& access);

// The time as the journal's readers show it: "2026-12-20 19:30:05 UTC".
std::string shownTime(std::int64_t seconds);

}  // namespace data
