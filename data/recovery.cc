#include "data/recovery.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "data/change_writer.h"

namespace data {

namespace {

bool unfinished(const JournalEntry& entry) {
  return entry.outcome.empty() || entry.outcome == "failed";
}

std::string namesOf(const std::vector<int>& nations) {
  std::string names;
  for (int nation : nations) {
    names += (names.empty() ? "" : ", ") + std::string(platform::NationFileNames[nation]);
  }
  return names;
}

// The change that gives every file written its old bytes back, span by span: a span that holds
// neither its old bytes nor the change's new ones was written over by a later change (one made by
// a program that did not complete this one first), and keeps what that change wrote. `now` holds
// each file's bytes at the spans as they are; empty for a file that could not be read.
Change rollBackOf(const JournalEntry& entry,
                  const std::array<std::vector<std::uint8_t>, NationCount>& now, int& kept) {
  Change back;
  back.spans = entry.change.spans;
  back.reach = entry.change.reach;
  for (int nation = 0; nation < NationCount; ++nation) {
    std::vector<std::uint8_t> bytes = entry.old[nation];
    const std::vector<std::uint8_t>& found = now[nation];
    if (!bytes.empty() && found.size() == bytes.size()) {
      std::vector<std::uint8_t> taken = entry.change.bytesFor(nation);
      std::size_t from = 0;
      for (const ChangeSpan& span : entry.change.spans) {
        auto at = static_cast<std::ptrdiff_t>(from);
        auto size = static_cast<std::ptrdiff_t>(span.bytes.size());
        bool isNew = std::equal(found.begin() + at, found.begin() + at + size, taken.begin() + at);
        bool isOld = std::equal(found.begin() + at, found.begin() + at + size, bytes.begin() + at);
        if (!isNew && !isOld) {
          std::copy_n(found.begin() + at, size, bytes.begin() + at);
          ++kept;
        }
        from += span.bytes.size();
      }
    }
    back.perFile[nation] = std::move(bytes);
  }
  return back;
}

Completion completed(LockedGame& game, ChangeJournal& journal, platform::NationFileAccess& access,
                     const JournalEntry& entry) {
  std::string start =
      "a change by " + entry.program + " at " + shownTime(entry.time) + " was cut short: ";
  std::vector<int> changed;  // files that hold bytes other than their old ones
  std::array<std::vector<std::uint8_t>, NationCount> now;  // what each file holds at the spans
  bool allNew = true;
  for (const HeldNationFile& each : game.files) {
    if (each.alias || entry.old[each.nation].empty()) continue;
    platform::FileResult<std::vector<std::uint8_t>> found = spanBytes(each.file, entry.change);
    if (!found) continue;
    if (*found != entry.old[each.nation]) changed.push_back(each.nation);
    if (*found != entry.change.bytesFor(each.nation)) allNew = false;
    now[each.nation] = std::move(*found);
  }
  if (allNew && !changed.empty()) {
    journal.finish(entry, "completed");
    return {Completion::Kind::Stands,
            start + "every file had taken it (" + namesOf(changed) + "); it stands"};
  }
  if (changed.empty()) {
    journal.finish(entry, "rolled-back");
    return {Completion::Kind::RolledBack, start + "no file had taken it; nothing was changed"};
  }
  // Each file is given its own old bytes; one that holds them already is not written.
  int kept = 0;
  Change back = rollBackOf(entry, now, kept);
  std::vector<int> rolled;  // the files that take their old bytes back
  for (int nation = 0; nation < NationCount; ++nation) {
    if (!now[nation].empty() && back.perFile[nation] != now[nation]) rolled.push_back(nation);
  }
  if (rolled.empty()) {
    journal.finish(entry, "rolled-back");
    return {Completion::Kind::RolledBack,
            start + "a later change wrote over all of it, and stands; nothing was rolled back"};
  }
  WriteRequest request{&access, nullptr, "recovery", {}, {}};
  WriteOutcome outcome = writeChange(game, back, request);
  if (outcome.result == WriteOutcome::Result::Failed ||
      outcome.result == WriteOutcome::Result::Refused) {
    return {Completion::Kind::NotRolledBack, start + "it could not be rolled back in " +
                                                 namesOf(rolled) + "; the files may disagree"};
  }
  journal.finish(entry, "rolled-back");
  if (kept > 0) {
    return {Completion::Kind::RolledBack,
            start + "rolled back in " + namesOf(rolled) +
                ", but for the values a later change wrote over it, which were kept"};
  }
  return {Completion::Kind::RolledBack,
          start + "rolled back in " + namesOf(rolled) + "; the files agree as before it"};
}

}  // namespace

bool hasUnfinishedChange(const std::vector<JournalEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(), unfinished);
}

std::vector<Completion> completeUnfinished(LockedGame& game, ChangeJournal& journal,
                                           platform::NationFileAccess& access) {
  std::vector<Completion> lines;
  std::vector<JournalEntry> entries = journal.unfinishedUnderLocks();
  // Newest first: an older change cut short lies beneath the newer ones in the files.
  for (auto each = entries.rbegin(); each != entries.rend(); ++each) {
    if (unfinished(*each)) lines.push_back(completed(game, journal, access, *each));
  }
  return lines;
}

std::string shownTime(std::int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

}  // namespace data
