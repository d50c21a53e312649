#include "data/recovery.h"

#include <algorithm>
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

// The change that gives every file written its old bytes back.
Change rollBackOf(const JournalEntry& entry) {
  Change back;
  back.spans = entry.change.spans;
  back.reach = entry.change.reach;
  for (int nation = 0; nation < NationCount; ++nation) back.perFile[nation] = entry.old[nation];
  return back;
}

Completion completed(LockedGame& game, ChangeJournal& journal, platform::NationFileAccess& access,
                     const JournalEntry& entry) {
  std::string start =
      "a change by " + entry.program + " at " + shownTime(entry.time) + " was cut short: ";
  std::vector<int> changed;  // files that hold bytes other than their old ones
  bool allNew = true;
  for (const HeldNationFile& each : game.files) {
    if (each.alias || entry.old[each.nation].empty()) continue;
    platform::FileResult<std::vector<std::uint8_t>> now = spanBytes(each.file, entry.change);
    if (!now) continue;
    if (*now != entry.old[each.nation]) changed.push_back(each.nation);
    if (*now != entry.change.bytesFor(each.nation)) allNew = false;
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
  Change back = rollBackOf(entry);
  WriteRequest request{&access, nullptr, "recovery", {}, {}};
  WriteOutcome outcome = writeChange(game, back, request);
  if (outcome.result == WriteOutcome::Result::Failed ||
      outcome.result == WriteOutcome::Result::Refused) {
    return {Completion::Kind::NotRolledBack, start + "it could not be rolled back in " +
                                                 namesOf(changed) + "; the files may disagree"};
  }
  journal.finish(entry, "rolled-back");
  return {Completion::Kind::RolledBack,
          start + "rolled back in " + namesOf(changed) + "; the files agree as before it"};
}

}  // namespace

bool hasUnfinishedChange(const std::vector<JournalEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(), unfinished);
}

std::vector<Completion> completeUnfinished(LockedGame& game, ChangeJournal& journal,
                                           platform::NationFileAccess& access) {
  std::vector<Completion> lines;
  std::vector<JournalEntry> entries = journal.unfinished();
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
