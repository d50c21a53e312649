#include "table/commands.h"

#include <vector>

#include "platform/plain_text.h"
#include "table/changes.h"
#include "table/compare.h"
#include "table/diff.h"
#include "table/dump.h"
#include "table/held_files.h"
#include "table/import.h"
#include "table/nation_tables.h"
#include "table/row_check.h"
#include "table/sync.h"

namespace table {

namespace {

constexpr const char* Tool = "weapon-table: ";

// The journal the options name, or the working directory's own.
data::ChangeJournal& journalOf(const WriteOptions& options) {
  static data::ChangeJournal ownJournal;
  return options.journal != nullptr ? *options.journal : ownJournal;
}

// A file full of faults is told by its first ones; the rest are counted.
constexpr std::size_t ShownErrors = 20;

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
  if (errors.size() > ShownErrors) {
    err << prefix << "and " << errors.size() - ShownErrors << " more errors\n";
  }
}

// False, with the reasons told, when a file that is there cannot be read whole or none of them
// is there: nothing can be compared or written then.
bool tablesUsable(const NationTables& tables, std::ostream& err) {
  printEach(err, tables.problems, Tool);
  if (!tables.problems.empty()) return false;
  if (tables.presentCount() > 0) return true;
  err << Tool << "none of the nation files OBPZ, OBBR, OBMA, OBJA and OBUS is here\n";
  return false;
}

void noteMissing(const NationTables& tables, std::ostream& err) {
  for (const std::string& name : tables.missing) err << Tool << name << " is missing; left out\n";
}

// Holds the files for a change; ExitSuccess when each file there is open for writing and read.
int holdForChange(HeldFiles& held, const WriteOptions& options, std::ostream& err) {
  held = holdNationFiles(*options.files, journalOf(options), &err);
  printEach(err, held.recovered, Tool);
  if (!held.refused.empty()) {
    printEach(err, held.refused, Tool);
    err << Tool << "cannot write every nation file; nothing was written\n";
    return ExitRefused;
  }
  return tablesUsable(held.tables, err) ? ExitSuccess : ExitFailure;
}

// Prints each change and, unless this is a dry run, writes them all as made by `program`.
int writeChangesTold(HeldFiles& held, const std::vector<FieldChange>& changes,
                     const WriteOptions& options, const std::string& program, std::ostream& out,
                     std::ostream& err) {
  for (const FieldChange& change : changes) out << changeLine(change) << '\n';
  if (options.dryRun) {
    err << Tool << "dry run: nothing was written\n";
    return ExitSuccess;
  }
  HeldWrite written =
      writeHeldChanges(held, changeOfFields(changes), *options.files, journalOf(options), program);
  if (options.wrote != nullptr && !changes.empty()) *options.wrote = true;
  printEach(err, written.notes, Tool);
  printEach(err, written.errors, Tool);
  return written.errors.empty() ? ExitSuccess : ExitFailure;
}

}  // namespace

int runDump(const std::string& file, TableFormat format, std::ostream& out, std::ostream& err) {
  TableRead read = readNationTable(file);
  if (read.status != TableStatus::Read) {
    err << Tool << tableProblem(platform::printableText(file), read) << '\n';
    return ExitFailure;
  }
  out << dumpTable(read.weapons, format);
  return ExitSuccess;
}

int runDiff(ReportFormat format, std::ostream& out, std::ostream& err) {
  NationTables tables = readNationTables();
  if (!tablesUsable(tables, err)) return ExitFailure;
  std::vector<Difference> differences = findDifferences(tables);
  if (format == ReportFormat::Text) {
    for (const std::string& name : tables.missing) out << name << ": missing\n";
    for (const Difference& difference : differences) out << differenceLine(difference) << '\n';
  } else {
    for (const std::string& name : tables.missing) err << Tool << name << ": missing\n";
    out << (format == ReportFormat::Json ? differencesJson(differences)
                                         : differencesCsv(differences));
  }
  return differences.empty() && tables.missing.empty() ? ExitSuccess : ExitDifferent;
}

int runCompare(const CompareRequest& request, ReportFormat format, std::ostream& out,
               std::ostream& err) {
  std::array<WeaponTable, 2> tables;
  std::array<std::string, 2> directories = {request.base, request.mod};
  for (int side = 0; side < 2; ++side) {
    std::string path = directories[side] + "/" + request.file;
    TableRead read = readNationTable(path);
    if (read.status != TableStatus::Read) {
      err << Tool << tableProblem(platform::printableText(path), read) << '\n';
      return ExitFailure;
    }
    tables[side] = std::move(read.weapons);
  }
  std::vector<FieldDelta> deltas = compareTables(tables[0], tables[1]);
  if (format == ReportFormat::Text) {
    for (const FieldDelta& delta : deltas) out << deltaLine(delta) << '\n';
  } else {
    out << (format == ReportFormat::Json ? patchJson(deltas) : patchCsv(deltas));
  }
  return deltas.empty() ? ExitSuccess : ExitDifferent;
}

int runSync(const std::string& source, const WriteOptions& options, std::ostream& out,
            std::ostream& err) {
  HeldFiles held;
  if (int status = holdForChange(held, options, err); status != ExitSuccess) return status;
  int index = nationIndex(source);
  if (index < 0 || !held.tables.tables[index]) {
    err << Tool << source << ", the file to take the fields from, is missing\n";
    return ExitFailure;
  }
  noteMissing(held.tables, err);
  return writeChangesTold(held, syncChanges(held.tables, index), options, "weapon-table-sync", out,
                          err);
}

int runImport(const ImportSource& source, const WriteOptions& options, std::ostream& out,
              std::ostream& err) {
  RowsRead rows = readTableRows(source.text, source.separator);
  CheckedRows checked = checkRows(rows.rows);
  std::string prefix = Tool + source.name + ": ";
  if (!rows.errors.empty() || !checked.errors.empty()) {
    rows.errors.insert(rows.errors.end(), checked.errors.begin(), checked.errors.end());
    printErrors(err, rows.errors, prefix);
    err << Tool << "nothing was written\n";
    return ExitInvalid;
  }
  HeldFiles held;
  if (int status = holdForChange(held, options, err); status != ExitSuccess) return status;
  std::vector<std::string> conflicts = oldValueConflicts(held.tables, checked.weapons);
  if (!conflicts.empty() && !options.force) {
    printErrors(err, conflicts, prefix);
    err << Tool << "the nation files no longer hold these old values; nothing was written"
        << " (--force writes all the same)\n";
    return ExitInvalid;
  }
  noteMissing(held.tables, err);
  return writeChangesTold(held, importChanges(held.tables, checked.weapons), options,
                          "weapon-table-import", out, err);
}

}  // namespace table
