#pragma once

#include <ostream>
#include <string>

#include "platform/nation_file.h"
#include "table/table_rows.h"

// The subcommands of weapon-table on the nation files of the working directory. Each writes
// its report to `out` and its messages, beginning "weapon-table: ", to `err`, and gives the
// exit status.
namespace table {

// Exit statuses: success; differences found (diff) or a file that fails its check (import); a
// wrong command line or a file that cannot be read or written.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitDifferent = 1;
inline constexpr int ExitInvalid = 1;
// demo: a nation file is already there, or could not be made; nothing was overwritten.
inline constexpr int ExitRefused = 1;
inline constexpr int ExitFailure = 2;

// dump: the weapon table of one nation file (a name of NationFileNames) as CSV or JSON.
int runDump(const std::string& file, TableFormat format, std::ostream& out, std::ostream& err);

// diff: prints the missing files and every difference between the files there. ExitSuccess
// when all five are there and agree, ExitDifferent otherwise, ExitFailure when a file cannot be
// read or none is there.
int runDiff(std::ostream& out, std::ostream& err);

// How a sync or an import is to write.
struct WriteOptions {
  bool dryRun = false;                // print the changes and write nothing
  platform::NationFileAccess* files;  // the file operations the changes are written with
};

// sync: gives the other files the fields of the source file (a name of NationFileNames),
// printing each change. Missing files are left out with a note.
int runSync(const std::string& source, const WriteOptions& options, std::ostream& out,
            std::ostream& err);

// A weapon table file to import: its name for messages and its text.
struct ImportSource {
  std::string name;
  std::string text;
};

// import: checks the whole file, then writes the fields that differ into every file there,
// printing each change. Nothing is written when any row fails the check (ExitInvalid).
int runImport(const ImportSource& source, const WriteOptions& options, std::ostream& out,
              std::ostream& err);

}  // namespace table
