#include "data/change_writer.h"

#include <algorithm>
#include <cerrno>

#include "platform/held_signals.h"

namespace data {

namespace {

// One file's stretch of the table as it is and as the change makes it.
struct Stretch {
  HeldNationFile* held = nullptr;
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> after;
};

std::vector<std::uint8_t> spansOf(const std::vector<std::uint8_t>& stretch, std::int64_t first,
                                  const Change& change) {
  std::vector<std::uint8_t> bytes;
  for (const ChangeSpan& span : change.spans) {
    auto start = stretch.begin() + (span.offset - first);
    bytes.insert(bytes.end(), start, start + static_cast<std::ptrdiff_t>(span.bytes.size()));
  }
  return bytes;
}

// The stretch with the given bytes of the spans laid over it, one span after the other.
std::vector<std::uint8_t> laidOver(std::vector<std::uint8_t> stretch, std::int64_t first,
                                   const Change& change, const std::vector<std::uint8_t>& bytes) {
  std::size_t from = 0;
  for (const ChangeSpan& span : change.spans) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), span.bytes.size(),
                stretch.begin() + (span.offset - first));
    from += span.bytes.size();
  }
  return stretch;
}

platform::FileResult<std::vector<std::uint8_t>> readStretch(const platform::NationFile& file,
                                                            const Change& change) {
  std::vector<std::uint8_t> stretch(static_cast<std::size_t>(change.end() - change.first()));
  platform::FileResult<std::size_t> count = file.readAt(change.first(), stretch);
  if (!count) return count.error();
  if (*count < stretch.size()) return platform::FileError::system(EIO);
  return stretch;
}

// The refusals before any byte is written: every file that cannot take the change.
std::vector<FileRefusal> refusalsOf(const LockedGame& game, const Change& change,
                                    const WriteRequest& request) {
  std::vector<FileRefusal> refusals = game.refused;
  for (int nation : request.expected) {
    if (std::find(game.missing.begin(), game.missing.end(), nation) != game.missing.end()) {
      refusals.push_back({nation, "missing"});
    }
  }
  for (const HeldNationFile& each : game.files) {
    if (each.file.sizeWhenOpened() < std::max(change.reach, change.end())) {
      refusals.push_back({each.nation, "too short"});
    }
  }
  std::sort(refusals.begin(), refusals.end(),
            [](const FileRefusal& a, const FileRefusal& b) { return a.nation < b.nation; });
  return refusals;
}

platform::FileStatus putStretch(const Stretch& stretch, const std::vector<std::uint8_t>& bytes,
                                std::int64_t first, platform::NationFileAccess& access) {
  return access.write(stretch.held->file, first, bytes);
}

// Whether the file holds the stretch's old bytes, as read back.
bool holdsOldBytes(const Stretch& stretch, const Change& change) {
  platform::FileResult<std::vector<std::uint8_t>> now = readStretch(stretch.held->file, change);
  return now && *now == stretch.before;
}

// Writes the old bytes back into the files tried so far; the ones that do not hold them after.
// A file whose write failed before it took a byte holds them still, whatever its rewrite says.
std::vector<FileRefusal> restore(const std::vector<Stretch>& stretches, std::size_t tried,
                                 const Change& change, platform::NationFileAccess& access) {
  std::vector<FileRefusal> failures;
  for (std::size_t index = 0; index < tried; ++index) {
    const Stretch& stretch = stretches[index];
    platform::FileStatus status = putStretch(stretch, stretch.before, change.first(), access);
    if (!status && !holdsOldBytes(stretch, change)) {
      failures.push_back({stretch.held->nation, status.error().text()});
    }
  }
  return failures;
}

void ignoreFileSizeSignalOnce() {
  static const bool ignored = (platform::ignoreFileSizeSignal(), true);
  (void)ignored;
}

}  // namespace

platform::FileResult<std::vector<std::uint8_t>> spanBytes(const platform::NationFile& file,
                                                          const Change& change) {
  platform::FileResult<std::vector<std::uint8_t>> stretch = readStretch(file, change);
  if (!stretch) return stretch.error();
  return spansOf(*stretch, change.first(), change);
}

WriteOutcome writeChange(LockedGame& game, const Change& change, const WriteRequest& request) {
  WriteOutcome outcome;
  if (change.empty()) return outcome;
  outcome.refused = refusalsOf(game, change, request);
  std::int64_t first = change.first();
  JournalEntry entry{0, 0, request.program, request.undoes, change, {}, ""};
  std::vector<Stretch> stretches;
  stretches.reserve(game.files.size());
  for (HeldNationFile& each : game.files) {
    if (each.alias || !outcome.refused.empty()) continue;
    platform::FileResult<std::vector<std::uint8_t>> before = readStretch(each.file, change);
    if (!before) {
      outcome.refused.push_back({each.nation, before.error().text()});
      continue;
    }
    std::vector<std::uint8_t> after =
        laidOver(*before, first, change, change.bytesFor(each.nation));
    if (after == *before) continue;
    entry.old[each.nation] = spansOf(*before, first, change);
    stretches.push_back({&each, std::move(*before), std::move(after)});
  }
  if (!outcome.refused.empty()) {
    outcome.result = WriteOutcome::Result::Refused;
    return outcome;
  }
  if (stretches.empty()) return outcome;
  ignoreFileSizeSignalOnce();
  outcome.result = WriteOutcome::Result::Written;
  // A signal that would end the program waits until every file holds the change or its old
  // bytes again, and the journal says which.
  platform::HeldSignals held;
  bool recorded = request.journal != nullptr && request.journal->begin(entry);
  if (!recorded) {
    outcome.unprotected = request.journal != nullptr ? request.journal->problem() : "no journal";
  }
  for (std::size_t index = 0; index < stretches.size(); ++index) {
    platform::FileStatus status =
        putStretch(stretches[index], stretches[index].after, first, *request.access);
    if (status) continue;
    outcome.result = WriteOutcome::Result::Failed;
    outcome.failed.push_back({stretches[index].held->nation, status.error().text()});
    outcome.notRestored = restore(stretches, index + 1, change, *request.access);
    break;
  }
  if (recorded) {
    bool done = outcome.result == WriteOutcome::Result::Written;
    request.journal->finish(entry, done                          ? "done"
                                   : outcome.notRestored.empty() ? "rolled-back"
                                                                 : "failed");
  }
  return outcome;
}

}  // namespace data
