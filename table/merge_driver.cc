/*
 * Merges three versions of a nation file: base, ours and theirs. runMergeDriver reads them whole,
 * and mergeNationBytes starts from a copy of ours and brings in what only theirs changed: first
 * field by field, then single table bytes outside the fields, then the bytes after the table as
 * one unit. A stretch that both sides changed differently keeps our bytes and adds a line to the
 * conflicts. The result is written over our file, and the exit status tells whether there were
 * conflicts.
 */
#include "table/merge_driver.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/nation_file.h"
#include "platform/plain_text.h"
#include "table/commands.h"
#include "table/weapon_label.h"
#include "table/weapon_table.h"

namespace table {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the three sides stand on one stretch of bytes.
enum class Choice { Ours, Theirs, Conflict };

// `end` is exclusive. Both vectors must reach it, which mergeNationBytes makes sure of by
// comparing their sizes with WeaponTableSize first.
bool sameRange(const Bytes& one, const Bytes& other, std::size_t start, std::size_t end) {
  return std::equal(one.begin() + start, one.begin() + end, other.begin() + start);
}

// With base 95, ours 95 and theirs 99 the answer is Theirs; with ours 90 and theirs 99 it is
// Conflict. The same change on both sides is tested first, so that 90 and 90 is no conflict.
Choice choose(const Bytes& base, const Bytes& ours, const Bytes& theirs, std::size_t start,
              std::size_t end) {
  if (sameRange(ours, theirs, start, end) || sameRange(base, theirs, start, end)) {
    return Choice::Ours;
  }
  return sameRange(base, ours, start, end) ? Choice::Theirs : Choice::Conflict;
}

// The value a side holds in a field, as the tool shows it.
std::string shownField(const Bytes& bytes, int weapon, int field) {
  // Parses the whole table for one value, which is done only when a conflict is described. Weapons
  // count from 1, the table from 0.
  WeaponTable table = tableFromBytes(bytes);
  return shownValue(fieldValue(table[weapon - 1], field));
}

std::string hexOf(const Bytes& bytes, std::size_t start, std::size_t end) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t at = start; at < end; ++at) {
    text += Digits[bytes[at] >> 4];
    text += Digits[bytes[at] & 15];
  }
  return text;
}

// "weapon 12 "Panzer", range: base 95, ours 90, theirs 99". A name slot whose names read alike
// but whose bytes differ behind the zero is shown as its bytes.
std::string fieldConflict(const std::vector<const Bytes*>& sides, int weapon, int field) {
  std::size_t start =
      static_cast<std::size_t>(data::fieldOffset(data::WeaponFields[field], weapon));
  std::size_t size = field == 0 ? data::NameFieldSize : 1;
  std::vector<std::string> shown;
  for (const Bytes* side : sides) shown.push_back(shownField(*side, weapon, field));
  // In a conflict the bytes of all three sides differ, so two equal texts mean that the shown form
  // hides the difference. All three then switch to bytes, so that they can be compared.
  if (shown[0] == shown[1] || shown[1] == shown[2] || shown[0] == shown[2]) {
    for (std::size_t index = 0; index < sides.size(); ++index) {
      shown[index] = "bytes " + hexOf(*sides[index], start, start + size);
    }
  }
  // The label uses our name for the weapon, as ours is the side that is kept.
  std::string name = tableFromBytes(*sides[1])[weapon - 1].name;
  return namedLabel(weapon, field, name) + ": base " + shown[0] + ", ours " + shown[1] +
         ", theirs " + shown[2];
}

// The stretch has the same offsets in both files, and copying it does not change the length of the
// merge.
void takeTheirs(NationMerge& merge, const Bytes& theirs, std::size_t start, std::size_t end) {
  std::copy(theirs.begin() + start, theirs.begin() + end, merge.bytes.begin() + start);
}

// Which bytes of the table belong to a field of weapons 1 to 245.
std::vector<bool> fieldBytes() {
  // Starts out all false; what is still false after the loops is left to mergeOtherTableBytes.
  std::vector<bool> covered(WeaponTableSize);
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      auto start = static_cast<std::size_t>(data::fieldOffset(data::WeaponFields[field], weapon));
      std::size_t size = field == 0 ? data::NameFieldSize : 1;
      for (std::size_t at = start; at < start + size; ++at) covered[at] = true;
    }
  }
  return covered;
}

void mergeFields(const Bytes& base, const Bytes& ours, const Bytes& theirs, NationMerge& merge) {
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    for (int field = 0; field < data::FieldCount; ++field) {
      auto start = static_cast<std::size_t>(data::fieldOffset(data::WeaponFields[field], weapon));
      std::size_t end = start + (field == 0 ? data::NameFieldSize : 1);
      // A name slot is decided as a whole, because mixing bytes of two names would give a name
      // that neither side wrote. Choice::Ours needs no step, since the merge already holds our
      // bytes.
      Choice choice = choose(base, ours, theirs, start, end);
      if (choice == Choice::Theirs) takeTheirs(merge, theirs, start, end);
      if (choice == Choice::Conflict) {
        merge.conflicts.push_back(fieldConflict({&base, &ours, &theirs}, weapon, field));
      }
    }
  }
}

void mergeOtherTableBytes(const Bytes& base, const Bytes& ours, const Bytes& theirs,
                          NationMerge& merge) {
  std::vector<bool> covered = fieldBytes();
  for (std::size_t at = 0; at < WeaponTableSize; ++at) {
    if (covered[at]) continue;
    // A stretch of one byte, so neighbouring bytes can come from different sides.
    Choice choice = choose(base, ours, theirs, at, at + 1);
    if (choice == Choice::Theirs) merge.bytes[at] = theirs[at];
    if (choice == Choice::Conflict) {
      merge.conflicts.push_back("table byte " + std::to_string(at) + " outside the fields: base " +
                                std::to_string(base[at]) + ", ours " + std::to_string(ours[at]) +
                                ", theirs " + std::to_string(theirs[at]));
    }
  }
}

// A start at or past the end gives an empty tail, not an error.
Bytes tail(const Bytes& bytes, std::size_t from) {
  return from < bytes.size() ? Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end())
                             : Bytes();
}

// The bytes from `from` on as one unit; false when both sides changed them differently.
bool mergeWhole(const Bytes& base, const Bytes& ours, const Bytes& theirs, std::size_t from,
                NationMerge& merge) {
  // Tails may differ in length; a side that only added or removed bytes counts as changed.
  Bytes baseTail = tail(base, from), ourTail = tail(ours, from), theirTail = tail(theirs, from);
  if (ourTail == theirTail || baseTail == theirTail) return true;
  if (baseTail != ourTail) return false;
  // Cuts off our tail but keeps the first `from` bytes, which may already hold merged fields.
  // Theirs may be longer or shorter than what is removed.
  merge.bytes.resize(from);
  merge.bytes.insert(merge.bytes.end(), theirTail.begin(), theirTail.end());
  return true;
}

std::optional<Bytes> readWhole(const std::string& name, std::ostream& err) {
  platform::FileResult<platform::NationFile> file =
      platform::NationFile::openExistingForReading(name);
  // Stands for the case in which the read succeeds but returns fewer bytes than the size at
  // opening; the other failures replace it with their own error.
  platform::FileError error = platform::FileError::system(EIO);
  if (file) {
    Bytes bytes(static_cast<std::size_t>(file->sizeWhenOpened()));
    platform::FileResult<std::size_t> read = file->readAt(0, bytes);
    if (read && *read == bytes.size()) return bytes;
    if (!read) error = read.error();
  } else {
    error = file.error();
  }
  err << "weapon-table: " << platform::printableText(name) << ": " << error.text() << '\n';
  return std::nullopt;
}

// Writes the merged bytes over OURS, git's own temporary copy, where they differ from it.
bool writeMerged(const std::string& name, const Bytes& ours, const Bytes& merged,
                 std::ostream& err) {
  if (merged == ours) return true;
  platform::FileResult<platform::NationFile> file = platform::NationFile::openExisting(name);
  platform::FileStatus written = file ? file->writeAt(0, merged) : file.status();
  // Closing can fail too, and that counts as a failed write.
  if (written) written = file->close();
  // Writing from offset 0 does not shorten a file: with 100 bytes in ours and 80 merged, the last
  // 20 would stay behind without this.
  if (written && merged.size() < ours.size() &&
      truncate(name.c_str(), static_cast<off_t>(merged.size())) != 0) {
    written = platform::FileError::system(errno);
  }
  if (!written) {
    err << "weapon-table: " << platform::printableText(name)
        << ": cannot write the merge: " << written.error().text() << '\n';
  }
  return written.ok();
}

}  // namespace

NationMerge mergeNationBytes(const Bytes& base, const Bytes& ours, const Bytes& theirs) {
  // Starting from ours is what makes "kept ours" true for a conflict: that stretch is simply left
  // alone.
  NationMerge merge{ours, {}};
  // If one side is shorter than the table, field offsets could run past its end, so the files are
  // then merged as one unit from byte 0.
  bool tables = base.size() >= WeaponTableSize && ours.size() >= WeaponTableSize &&
                theirs.size() >= WeaponTableSize;
  if (!tables) {
    if (!mergeWhole(base, ours, theirs, 0, merge)) {
      merge.conflicts.push_back("a file too short for the weapon table was changed on both sides");
    }
    return merge;
  }
  // The three steps work on separate bytes, so none undoes another; their order only sets the
  // order of the conflict lines.
  mergeFields(base, ours, theirs, merge);
  mergeOtherTableBytes(base, ours, theirs, merge);
  if (!mergeWhole(base, ours, theirs, WeaponTableSize, merge)) {
    merge.conflicts.push_back("the bytes after the weapon table were changed on both sides");
  }
  return merge;
}

// `files` must hold at least three names, in the order base, ours, theirs. `path` is used only in
// messages.
int runMergeDriver(const std::vector<std::string>& files, const std::string& path,
                   std::ostream& err) {
  std::vector<Bytes> sides;
  for (const std::string& name : files) {
    std::optional<Bytes> bytes = readWhole(name, err);
    // All sides are read before anything is written, so an unreadable one leaves our file as it
    // was.
    if (!bytes) return ExitFailure;
    sides.push_back(std::move(*bytes));
  }
  NationMerge merge = mergeNationBytes(sides[0], sides[1], sides[2]);
  // The merge is written even when there are conflicts, so what could be taken from theirs is kept
  // along with our side of the rest.
  if (!writeMerged(files[1], sides[1], merge.bytes, err)) return ExitFailure;
  std::string shownPath = platform::printableText(path);
  for (const std::string& conflict : merge.conflicts) {
    err << "weapon-table: " << shownPath << ": conflict: " << conflict << "; kept ours\n";
  }
  // ExitDifferent reports conflicts in a file that has already been written, unlike ExitFailure
  // above, which means that reading or writing failed.
  return merge.conflicts.empty() ? ExitSuccess : ExitDifferent;
}

}  // namespace table
