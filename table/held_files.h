#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_identity.h"
#include "platform/nation_file.h"
#include "table/changes.h"
#include "table/nation_tables.h"

// The nation files held open and locked for the whole of one sync or import, so that a change
// goes into every file or, when one of them cannot be written, into none.
namespace table {

// One nation file that is there, open for reading and writing and locked.
struct HeldFile {
  int index = 0;  // in NationFileNames
  platform::NationFile file;
  platform::FileIdentity identity{};  // the file itself, whatever name it was found by
};

// The nation files of the working directory as a sync or an import finds them.
struct HeldFiles {
  std::vector<HeldFile> files;       // the files there, in the order of NationFileNames
  NationTables tables;               // the tables read from them once they were locked
  std::vector<std::string> refused;  // "OBMA: Permission denied": there, but not writable
};

// Opens every nation file that is there for reading and writing, in the order of
// NationFileNames, and takes an exclusive flock on each as it is opened, waiting while another
// run holds it: runs that all lock in one order never wait for each other in a circle. Then
// reads each table with one read. Two names for one file (a link) lock it once: a second lock
// of it would wait for the first for ever. A file that is there but cannot be opened or locked is
// in `refused`; a missing one in tables.missing; one that cannot be read whole in tables.problems.
// Before the first wait for another run's lock, the note "waiting for OBJA: another program is
// changing the game" goes to `waitNote`, when given; once a run, however many files it waits for.
HeldFiles holdNationFiles(platform::NationFileAccess& access, std::ostream* waitNote = nullptr);

// Writes the changes into each held file in turn, in the editor's order (OBPZ, OBBR, OBMA, OBUS,
// OBJA), each run of neighbouring changed bytes in one write, then closes every file. Gives a
// warning for each file that did not take all of them, then the files that did:
// "OBMA: not every change was written (Input/output error)", "the changes are in full in: OBPZ,
// OBBR, OBUS, OBJA". Empty when every file took every change.
std::vector<std::string> writeHeldChanges(HeldFiles& held, const std::vector<FieldChange>& changes,
                                          platform::NationFileAccess& access);

}  // namespace table
