#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "table/byte_changes.h"
#include "table/changes.h"
#include "table/commands.h"
#include "table/held_files.h"

// The steps sync and import share: holding the files, telling faults, writing the changes.
namespace table::steps {

inline constexpr const char* Tool = "weapon-table: ";

// Each line on the stream behind the prefix.
void printEach(std::ostream& stream, const std::vector<std::string>& lines,
               const std::string& prefix);

// The faults of an imported file, at most 20 of them, then how many more there are.
void printErrors(std::ostream& err, const std::vector<std::string>& errors,
                 const std::string& prefix);

// Notes each missing file as left out.
void noteMissing(const NationTables& tables, std::ostream& err);

// Holds the files for a change; ExitSuccess when each file there is open for writing and read.
int holdForChange(HeldFiles& held, const WriteOptions& options, std::ostream& err);

// Prints each change and, unless this is a dry run, writes them all, with the raw byte changes
// of a patch, as one change made by `program`.
int writeChangesTold(HeldFiles& held, const std::vector<FieldChange>& changes,
                     const WriteOptions& options, const std::string& program, std::ostream& out,
                     std::ostream& err, const std::vector<ByteChange>& bytes = {});

// sync --majority on the held files: refuses, naming them, when a field has no majority.
int runMajoritySync(HeldFiles& held, const WriteOptions& options, std::ostream& out,
                    std::ostream& err);

}  // namespace table::steps
