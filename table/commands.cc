/*
 * Runs diff and sync, and holds the steps that a writing command takes in order. holdForChange
 * opens and reads the files into a HeldFiles owned by the command, the command works out its
 * changes from the tables held there, and writeChangesTold prints them and, unless it is a dry
 * run, writes them through the same HeldFiles. Reports go to `out` and notes, warnings and errors
 * to `err`. diff only reads, so it takes the tables without holding the files.
 */
#include "table/commands.h"

#include <vector>

#include "platform/plain_text.h"
#include "table/change_steps.h"
#include "table/changes.h"
#include "table/compare.h"
#include "table/diff.h"
#include "table/dump.h"
#include "table/held_files.h"
#include "table/majority.h"
#include "table/nation_tables.h"
#include "table/sync.h"

namespace table {

namespace steps {

namespace {

// The journal the options name, or the working directory's own.
data::ChangeJournal& journalOf(const WriteOptions& options) {
  // One journal for the whole process, made on the first call and kept to its end, so the
  // reference returned stays valid.
  static data::ChangeJournal ownJournal;
  return options.journal != nullptr ? *options.journal : ownJournal;
}

// A file full of faults is told by its first ones; the rest are counted.
constexpr std::size_t ShownErrors = 20;

// False, with the reasons told, when a file that is there cannot be read whole or none of them
// is there: nothing can be compared or written then.
bool tablesUsable(const NationTables& tables, std::ostream& err) {
  // A missing file is no problem in this sense: with two of five absent and the rest readable the
  // tables are usable. One unreadable file is enough to refuse.
  printEach(err, tables.problems, Tool);
  if (!tables.problems.empty()) return false;
  if (tables.presentCount() > 0) return true;
  err << Tool << "none of the nation files OBPZ, OBBR, OBMA, OBJA and OBUS is here\n";
  return false;
}

}  // namespace

void printEach(std::ostream& stream, const std::vector<std::string>& lines,
               const std::string& prefix) {
  for (const std::string& line : lines) stream << prefix << line << '\n';
}

// The faults of an imported file, at most ShownErrors of them, then how many more there are.
void printErrors(std::ostream& err, const std::vector<std::string>& errors,
                 const std::string& prefix) {
  for (std::size_t index = 0; index < errors.size() && index < ShownErrors; ++index) {
    err << prefix << errors[index] << '\n';
  }
  // With 25 faults, 20 are printed and then "and 5 more errors"; with exactly 20 this line is left
  // out.
  if (errors.size() > ShownErrors) {
    err << prefix << "and " << errors.size() - ShownErrors << " more errors\n";
  }
}

void noteMissing(const NationTables& tables, std::ostream& err) {
  for (const std::string& name : tables.missing) err << Tool << name << " is missing; left out\n";
}

// Holds the files for a change; ExitSuccess when each file there is open for writing and read.
int holdForChange(HeldFiles& held, const WriteOptions& options, std::ostream& err) {
  // Stored in the caller's object so that the hold lasts while changes are worked out and written.
  // `options.files` must be set even for a dry run, which holds the files as well.
  held = holdNationFiles(*options.files, journalOf(options), &err);
  printEach(err, held.recovered, Tool);
  // Tested before the tables, so a file that cannot be opened for writing gives ExitRefused, while
  // one that cannot be read gives ExitFailure.
  if (!held.refused.empty()) {
    printEach(err, held.refused, Tool);
    err << Tool << "cannot write every nation file; nothing was written\n";
    return ExitRefused;
  }
  return tablesUsable(held.tables, err) ? ExitSuccess : ExitFailure;
}

int writeChangesTold(HeldFiles& held, const std::vector<FieldChange>& changes,
                     const WriteOptions& options, const std::string& program, std::ostream& out,
                     std::ostream& err, const std::vector<ByteChange>& bytes) {
  // Printed before anything is written, so the list appears for a dry run and also when the write
  // then fails.
  out << changeLines(changes);
  if (options.dryRun) {
    err << Tool << "dry run: nothing was written\n";
    return ExitSuccess;
  }
  data::Change change = changeOfFields(changes);
  // The single bytes join the fields in one change, so they are written and recorded together; the
  // list printed above names only the fields.
  for (const ByteChange& each : bytes) {
    data::addEdit(change, data::FieldEdit::ofNumber(each.offset, each.value));
  }
  HeldWrite written = writeHeldChanges(held, change, *options.files, journalOf(options), program);
  // Set even when there are errors, since some files may have changed before one failed. It is
  // only ever raised here, so the caller must start it as false.
  if (options.wrote != nullptr && written.changedFiles) *options.wrote = true;
  printEach(err, written.notes, Tool);
  printEach(err, written.errors, Tool);
  return written.errors.empty() ? ExitSuccess : ExitFailure;
}

}  // namespace steps

using steps::holdForChange;
using steps::noteMissing;
using steps::printEach;
using steps::runMajoritySync;
using steps::tablesUsable;
using steps::Tool;
using steps::writeChangesTold;

int runDiff(ReportFormat format, std::ostream& out, std::ostream& err) {
  NationTables tables = readNationTables();
  if (!tablesUsable(tables, err)) return ExitFailure;
  std::vector<Difference> differences = findDifferences(tables);
  // In text the missing files belong to the report. In the other formats they go to `err`, so that
  // `out` holds nothing but the table for a program to read.
  if (format == ReportFormat::Text) {
    for (const std::string& name : tables.missing) out << name << ": missing\n";
    for (const Difference& difference : differences) out << differenceLine(difference) << '\n';
  } else {
    for (const std::string& name : tables.missing) err << Tool << name << ": missing\n";
    out << (format == ReportFormat::Json       ? differencesJson(differences)
            : format == ReportFormat::Markdown ? differencesMarkdown(differences)
                                               : differencesCsv(differences));
  }
  // A missing file counts as a difference even when the files that are there agree.
  return differences.empty() && tables.missing.empty() ? ExitSuccess : ExitDifferent;
}

int runSync(const std::string& source, const WriteOptions& options, std::ostream& out,
            std::ostream& err) {
  HeldFiles held;
  if (int status = holdForChange(held, options, err); status != ExitSuccess) return status;
  // Comes before the source is looked up, because a majority needs no source: it may run with that
  // file missing.
  if (options.majority) return runMajoritySync(held, options, out, err);
  int index = nationIndex(source);
  // The index must be tested first, as a negative one cannot be used on the tables.
  if (index < 0 || !held.tables.tables[index]) {
    err << Tool << source << ", the file to take the fields from, is missing\n";
    return ExitFailure;
  }
  noteMissing(held.tables, err);
  printEach(err, loneSourceWarnings(held.tables, index), std::string(Tool) + "warning: ");
  // The changes come from the tables read under the hold, so they are worked out from what the
  // held files contained.
  return writeChangesTold(held, syncChanges(held.tables, index), options, "weapon-table-sync", out,
                          err);
}

}  // namespace table
