#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "data/change_journal.h"
#include "platform/nation_file.h"
#include "table/selection.h"
#include "table/table_rows.h"

// The subcommands of weapon-table on the nation files of the working directory. Each writes
// its report to `out` and its messages, beginning "weapon-table: ", to `err`, and gives the
// exit status.
namespace table {

// Exit statuses: success; differences found (diff, compare), a file that fails its check
// (import), a nation file that cannot be opened for writing (import, sync), output that cannot
// be written; a wrong command line, a file that cannot be read, or a write that failed.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitDifferent = 1;
inline constexpr int ExitInvalid = 1;
// demo: a nation file is already there, or could not be made; nothing was overwritten.
inline constexpr int ExitRefused = 1;
inline constexpr int ExitFailure = 2;

// How diff and compare print what they find: lines for people, CSV or JSON for programs, or
// Markdown tables for a forum post.
enum class ReportFormat { Text, Csv, Json, Markdown };

// dump: the chosen weapons and fields (all when none are chosen) of the weapon table of one
// nation file (a name of NationFileNames, the path of any file, or "-" for standard input) as
// CSV, JSON or Markdown.
int runDump(const std::string& file, TableFormat format, std::ostream& out, std::ostream& err,
            const TableSelection& selection = {});

// diff: prints the missing files and every difference between the files there. ExitSuccess
// when all five are there and agree, ExitDifferent otherwise, ExitFailure when a file cannot be
// read or none is there. As CSV or JSON, missing files are told on `err` only.
int runDiff(ReportFormat format, std::ostream& out, std::ostream& err);

// The two game directories compare looks at, and the nation file it reads in each.
struct CompareRequest {
  std::string base;
  std::string mod;
  std::string file = "OBPZ";
  bool bytes = false;  // put the table's bytes outside the fields into the patch as well
};

// compare: prints every field in which the mod's table differs from the base's, and every byte
// of the table outside the fields that differs, as lines or as a patch (which holds those bytes
// only when asked). Tells on `err` where the five files of either game disagree, and a patch's
// bytes left out. ExitSuccess when the tables agree in every byte and each game's files agree,
// ExitDifferent otherwise, ExitFailure when a file cannot be read.
int runCompare(const CompareRequest& request, ReportFormat format, std::ostream& out,
               std::ostream& err);

// How a sync or an import is to write.
struct WriteOptions {
  bool dryRun = false;                // print the changes and write nothing
  platform::NationFileAccess* files;  // the file operations the changes are written with
  bool force = false;                 // import: write even where an old value does not match
  bool* wrote = nullptr;              // when set: made true once a change has been written
  bool majority = false;              // sync: take each field from what most files hold
  bool skipConflicts = false;         // import: leave out the fields whose old value differs
  // The journal changes are recorded in; none: the working directory's game's own.
  data::ChangeJournal* journal = nullptr;
};

// sync: gives the other files the fields of the source file (a name of NationFileNames),
// printing each change. Missing files are left out with a note.
int runSync(const std::string& source, const WriteOptions& options, std::ostream& out,
            std::ostream& err);

// A weapon table file to import: its name for messages and its text.
struct ImportSource {
  std::string name;
  std::string text;
  char separator = '\0';                  // the CSV separator; '\0' to find it from the header line
  std::vector<std::string> ignored = {};  // columns or keys to pass over
};

// import: checks the whole file, then writes the fields that differ into every file there,
// printing each change. Nothing is written when any row fails the check, or (unless forced) a
// field does not hold the old value the file gives for it (ExitInvalid), or a nation file that
// is there cannot be opened for writing (ExitRefused).
int runImport(ImportSource source, const WriteOptions& options, std::ostream& out,
              std::ostream& err);

}  // namespace table
