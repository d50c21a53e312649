// import: checks a weapon table file, then writes what differs into every nation file.

#include <algorithm>

#include "table/byte_changes.h"
#include "table/change_steps.h"
#include "table/commands.h"
#include "table/import.h"
#include "table/name_warnings.h"
#include "table/row_check.h"

namespace table {

namespace {

using steps::Tool;

// What the patch asks of the held files once its conflicts have been looked at.
struct ImportPlan {
  std::vector<std::string> conflicts;  // the fields and bytes whose old value is not there
  std::vector<FieldChange> changes;
  std::vector<ByteChange> bytes;
};

ImportPlan planImport(const NationTables& tables, CheckedRows& checked, bool skip) {
  ImportPlan plan;
  std::vector<FieldConflict> fields = conflictingFields(tables, checked.weapons);
  for (const FieldConflict& each : fields) plan.conflicts.push_back(each.text);
  FileBytes files = readFileBytes(tables);
  std::vector<std::size_t> conflictingBytes;
  std::vector<std::string> bytes = byteConflicts(files, checked.bytes, conflictingBytes);
  plan.conflicts.insert(plan.conflicts.end(), bytes.begin(), bytes.end());
  if (skip) {
    skipConflicts(checked.weapons, fields);
    for (auto at = conflictingBytes.rbegin(); at != conflictingBytes.rend(); ++at) {
      checked.bytes.erase(checked.bytes.begin() + static_cast<std::ptrdiff_t>(*at));
    }
  }
  plan.changes = importChanges(tables, checked.weapons);
  plan.bytes = byteChanges(files, checked.bytes);
  return plan;
}

// Prints the raw byte changes, which are written with the fields' changes.
void printByteChanges(const std::vector<ByteChange>& bytes, const NationTables& tables,
                      std::ostream& out) {
  for (const ByteChange& change : bytes) {
    out << byteChangeLine(change, tables.presentCount()) << '\n';
  }
}

// The checked rows of the file to import, or nullopt when it has faults, which are printed. The
// rows as read are let go here, so that what comes after reuses their memory.
std::optional<CheckedRows> checkedSource(ImportSource& source, const std::string& prefix,
                                         std::ostream& err) {
  RowsRead rows = readOwnedTableRows(std::move(source.text), source.separator, source.ignored);
  CheckedRows checked = checkRows(rows.rows);
  if (rows.errors.empty() && checked.errors.empty()) return checked;
  rows.errors.insert(rows.errors.end(), checked.errors.begin(), checked.errors.end());
  steps::printErrors(err, rows.errors, prefix);
  if (!rows.hint.empty()) err << prefix << "hint: " << rows.hint << '\n';
  err << Tool << "nothing was written\n";
  return std::nullopt;
}

}  // namespace

int runImport(ImportSource source, const WriteOptions& options, std::ostream& out,
              std::ostream& err) {
  std::string prefix = Tool + source.name + ": ";
  std::optional<CheckedRows> read = checkedSource(source, prefix, err);
  if (!read) return ExitInvalid;
  CheckedRows& checked = *read;
  HeldFiles held;
  if (int status = steps::holdForChange(held, options, err); status != ExitSuccess) return status;
  ImportPlan plan = planImport(held.tables, checked, options.skipConflicts);
  if (!plan.conflicts.empty() && !options.force && !options.skipConflicts) {
    steps::printErrors(err, plan.conflicts, prefix);
    err << Tool << "the nation files no longer hold these old values; nothing was written"
        << " (--force writes all the same, --skip-conflicts writes the rest)\n";
    return ExitInvalid;
  }
  steps::noteMissing(held.tables, err);
  steps::printEach(err, convertedNameWarnings(held.tables, checked.weapons), prefix + "warning: ");
  bool skipped = options.skipConflicts && !plan.conflicts.empty();
  if (skipped) {
    steps::printEach(err, plan.conflicts, prefix + "skipped: ");
  }
  if (plan.changes.empty() && plan.bytes.empty()) {
    out << "Nothing needed changing: the nation files hold these values already\n";
  }
  printByteChanges(plan.bytes, held.tables, out);
  int status = steps::writeChangesTold(held, plan.changes, options, "weapon-table-import", out, err,
                                       plan.bytes);
  return status == ExitSuccess && skipped ? ExitInvalid : status;
}

}  // namespace table
