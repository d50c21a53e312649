#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// git's merge driver for one nation file: a three-way merge of the weapon table field by field,
// and of the bytes outside the fields only where one side alone changed them.
namespace table {

// The result of a merge: the merged bytes, and a line for every place where both sides made
// different changes (there the result holds ours).
struct NationMerge {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> conflicts;
};

// Merges the bytes of one nation file. Each field of weapons 1 to 245 (a whole name slot, a
// value byte) is one unit: taken from the side that alone changed it, once when both made the
// same change, and a conflict when they made different ones. The other bytes of the table are
// merged one by one in the same way. The bytes after the table are one unit. A file too short
// for the table is one unit as a whole.
NationMerge mergeNationBytes(const std::vector<std::uint8_t>& base,
                             const std::vector<std::uint8_t>& ours,
                             const std::vector<std::uint8_t>& theirs);

// merge-driver: merges the files BASE, OURS and THEIRS (git's %O %A %B) into OURS; `path` (%P)
// names the file in messages. ExitSuccess when the merge is clean, ExitDifferent with every
// conflict on `err` when it is not, ExitFailure when a file cannot be read or OURS written.
int runMergeDriver(const std::vector<std::string>& files, const std::string& path,
                   std::ostream& err);

}  // namespace table
