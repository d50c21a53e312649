// sync --majority: each field of the table as most of the nation files hold it.

#include "table/change_steps.h"
#include "table/majority.h"

namespace table::steps {

int runMajoritySync(HeldFiles& held, const WriteOptions& options, std::ostream& out,
                    std::ostream& err) {
  MajorityRepair repair = majorityChanges(held.tables);
  if (!repair.undecided.empty()) {
    printErrors(err, repair.undecided, Tool);
    err << Tool << "no value is held by most of the files in these fields; nothing was written"
        << " (sync --from NAME takes them from one file)\n";
    return ExitInvalid;
  }
  noteMissing(held.tables, err);
  return writeChangesTold(held, repair.changes, options, "weapon-table-sync", out, err);
}

}  // namespace table::steps
