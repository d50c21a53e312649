#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "data/change_journal.h"
#include "data/change_writer.h"
#include "data/locked_game.h"
#include "platform/nation_file.h"
#include "table/changes.h"
#include "table/nation_tables.h"

// The nation files held open and locked for the whole of one sync, import or undo, so that a
// change goes into every file or, when one of them cannot take it, into none.
namespace table {

// The nation files of the working directory as a sync or an import finds them.
struct HeldFiles {
  data::LockedGame game;             // the files there, open for writing and locked
  NationTables tables;               // the tables read from them once they were locked
  std::vector<std::string> refused;  // "OBMA: Permission denied": there, but not writable
  // What was done to complete a change that a crash had cut short, one line each.
  std::vector<std::string> recovered;
};

// Opens every nation file that is there for reading and writing and locks it, in the order of
// NationFileNames, waiting while another program holds one (see data::lockGame). Before the
// first wait, "weapon-table: waiting for OBJA: another program is changing the game" goes to
// `waitNote`, when given. Then completes any change of the journal that a crash cut short, and
// reads each table with one read. A file that is there but cannot be opened or locked is in
// `refused`; a missing one in tables.missing; a directory, FIFO, or two names but for case, and
// one that cannot be read whole, in tables.problems.
HeldFiles holdNationFiles(platform::NationFileAccess& access, data::ChangeJournal& journal,
                          std::ostream* waitNote = nullptr);

// Before a program reads or writes the game: completes, under the lock, every change of the
// journal that a crash cut short, telling on `err` what it did ("weapon-table: a change by ...").
void completeCutShortChanges(platform::NationFileAccess& access, data::ChangeJournal& journal,
                             std::ostream& err);

// What writing the changes came to: errors (the change was not made, or not in full), and notes
// that do not make it fail (the journal could not record it).
struct HeldWrite {
  std::vector<std::string> errors;
  std::vector<std::string> notes;
  // Whether a file may now hold other bytes than before: the change was written, or a failed
  // write could not put every old byte back.
  bool changedFiles = false;
};

// Writes the changes into every held file through the one writer (data::writeChange), all or
// none, recorded in the journal as made by `program`, then closes every file.
HeldWrite writeHeldChanges(HeldFiles& held, const data::Change& change,
                           platform::NationFileAccess& access, data::ChangeJournal& journal,
                           const std::string& program, std::vector<std::uint64_t> undoes = {});

// The change that gives each field its value, the same bytes in every file.
data::Change changeOfFields(const std::vector<FieldChange>& changes);

// The lines that tell how a write went: "OBMA: not written (Input/output error)", "the old
// bytes are back in every file written", ...
HeldWrite writeReport(const data::WriteOutcome& outcome);

}  // namespace table
