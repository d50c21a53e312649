#include "table/commands.h"

#include <vector>

#include "table/changes.h"
#include "table/diff.h"
#include "table/dump.h"
#include "table/import.h"
#include "table/nation_tables.h"
#include "table/row_check.h"
#include "table/sync.h"

namespace table {

namespace {

constexpr const char* Tool = "weapon-table: ";

void printEach(std::ostream& stream, const std::vector<std::string>& lines,
               const std::string& prefix) {
  for (const std::string& line : lines) stream << prefix << line << '\n';
}

// Reads the five tables. False, with the reasons told, when a file that is there cannot be read
// whole or none of them is there: nothing can be compared or written then.
bool readAll(NationTables& tables, std::ostream& err) {
  tables = readNationTables();
  printEach(err, tables.problems, Tool);
  if (!tables.problems.empty()) return false;
  if (tables.presentCount() > 0) return true;
  err << Tool << "none of the nation files OBPZ, OBBR, OBMA, OBJA and OBUS is here\n";
  return false;
}

void noteMissing(const NationTables& tables, std::ostream& err) {
  for (const std::string& name : tables.missing) err << Tool << name << " is missing; left out\n";
}

// Prints each change and, unless this is a dry run, writes them all.
int writeChangesTold(const std::vector<FieldChange>& changes, const WriteOptions& options,
                     std::ostream& out, std::ostream& err) {
  for (const FieldChange& change : changes) out << changeLine(change) << '\n';
  if (options.dryRun) {
    err << Tool << "dry run: nothing was written\n";
    return ExitSuccess;
  }
  std::vector<std::string> warnings = writeChanges(changes, *options.files);
  printEach(err, warnings, Tool);
  return warnings.empty() ? ExitSuccess : ExitFailure;
}

}  // namespace

int runDump(const std::string& file, TableFormat format, std::ostream& out, std::ostream& err) {
  TableRead read = readNationTable(file);
  if (read.status != TableStatus::Read) {
    err << Tool << tableProblem(file, read) << '\n';
    return ExitFailure;
  }
  out << dumpTable(read.weapons, format);
  return ExitSuccess;
}

int runDiff(std::ostream& out, std::ostream& err) {
  NationTables tables;
  if (!readAll(tables, err)) return ExitFailure;
  for (const std::string& name : tables.missing) out << name << ": missing\n";
  std::vector<Difference> differences = findDifferences(tables);
  for (const Difference& difference : differences) out << differenceLine(difference) << '\n';
  return differences.empty() && tables.missing.empty() ? ExitSuccess : ExitDifferent;
}

int runSync(const std::string& source, const WriteOptions& options, std::ostream& out,
            std::ostream& err) {
  NationTables tables;
  if (!readAll(tables, err)) return ExitFailure;
  int index = nationIndex(source);
  if (index < 0 || !tables.tables[index]) {
    err << Tool << source << ", the file to take the fields from, is missing\n";
    return ExitFailure;
  }
  noteMissing(tables, err);
  return writeChangesTold(syncChanges(tables, index), options, out, err);
}

int runImport(const ImportSource& source, const WriteOptions& options, std::ostream& out,
              std::ostream& err) {
  RowsRead rows = readTableRows(source.text);
  CheckedRows checked = checkRows(rows.rows);
  if (!rows.errors.empty() || !checked.errors.empty()) {
    printEach(err, rows.errors, Tool + source.name + ": ");
    printEach(err, checked.errors, Tool + source.name + ": ");
    err << Tool << "nothing was written\n";
    return ExitInvalid;
  }
  NationTables tables;
  if (!readAll(tables, err)) return ExitFailure;
  noteMissing(tables, err);
  return writeChangesTold(importChanges(tables, checked.weapons), options, out, err);
}

}  // namespace table
