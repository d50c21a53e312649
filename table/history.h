#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "data/change_journal.h"
#include "table/commands.h"

// history and undo: the changes of the game's journal, listed and reverted.
namespace table {

// The lines that tell one change of the journal: a header ("2026-12-20 19:30:05 UTC
// weapon-editor") and one line a field, with the old value of each file and the new one:
// "  weapon 1, range: 100 -> 90", or "  weapon 1, range: OBPZ 100 -> 90, OBBR 95 -> 90".
std::vector<std::string> historyLines(const data::JournalEntry& entry);

// history: every change of the journal, newest first, and how each ended when it did not
// simply go through. ExitSuccess, also when there is none ("no change recorded").
int runHistory(data::ChangeJournal& journal, std::ostream& out, std::ostream& err);

// undo: gives back the bytes the newest `steps` changes (made by either program, and not undone
// already) replaced, through the one writer, as one change recorded as an undo. Refuses
// (ExitInvalid, naming the fields) when a field holds another value than the change gave it,
// unless forced.
int runUndo(int steps, const WriteOptions& options, std::ostream& out, std::ostream& err);

}  // namespace table
