#include "table/history.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "data/change_writer.h"
#include "data/recovery.h"
#include "data/weapon_field.h"
#include "table/held_files.h"
#include "table/weapon_table.h"

namespace table {

namespace {

constexpr const char* Tool = "weapon-table: ";

// The weapon and field whose entry begins at the offset, if any.
std::optional<std::pair<int, int>> fieldAt(std::int64_t offset) {
  for (int field = 0; field < data::FieldCount; ++field) {
    const data::WeaponField& each = data::WeaponFields[field];
    std::int64_t from = offset - each.base;
    if (from <= 0 || from % each.stride != 0) continue;
    std::int64_t weapon = from / each.stride;
    if (weapon >= 1 && weapon <= data::LastWeaponNumber) return std::pair{int(weapon), field};
  }
  return std::nullopt;
}

FieldValue valueOf(int field, const std::uint8_t* bytes, std::size_t size) {
  if (field != 0) return size > 0 ? bytes[0] : std::uint8_t{0};
  const std::uint8_t* end = std::find(bytes, bytes + size, 0);
  return std::string(bytes, end);
}

// The bytes of span `index` within the bytes of all spans, one after the other.
std::vector<std::uint8_t> slice(const data::Change& change, const std::vector<std::uint8_t>& all,
                                std::size_t index) {
  std::size_t from = 0;
  for (std::size_t each = 0; each < index; ++each) from += change.spans[each].bytes.size();
  std::size_t size = change.spans[index].bytes.size();
  if (all.size() < from + size) return {};
  return {all.begin() + static_cast<std::ptrdiff_t>(from),
          all.begin() + static_cast<std::ptrdiff_t>(from + size)};
}

std::string fieldLine(const data::JournalEntry& entry, std::size_t index) {
  const data::ChangeSpan& span = entry.change.spans[index];
  std::optional<std::pair<int, int>> at = fieldAt(span.offset);
  std::string label =
      at ? fieldLabel(at->first, at->second) : "offset " + std::to_string(span.offset);
  int field = at ? at->second : 1;
  std::vector<std::string> parts;
  std::set<std::string> alike;
  for (int nation = 0; nation < data::NationCount; ++nation) {
    std::vector<std::uint8_t> old = slice(entry.change, entry.old[nation], index);
    if (old.empty()) continue;
    std::vector<std::uint8_t> now = slice(entry.change, entry.change.bytesFor(nation), index);
    if (old == now) continue;
    std::string change = shownValue(valueOf(field, old.data(), old.size())) + " -> " +
                         shownValue(valueOf(field, now.data(), now.size()));
    alike.insert(change);
    parts.push_back(std::string(NationFileNames[nation]) + " " + change);
  }
  std::string line = "  " + label + ":";
  if (alike.size() == 1 && parts.size() > 1) return line + " " + *alike.begin();
  for (std::size_t each = 0; each < parts.size(); ++each) {
    line += (each == 0 ? " " : ", ") + parts[each];
  }
  return line;
}

bool wentThrough(const data::JournalEntry& entry) {
  return entry.outcome == "done" || entry.outcome == "completed";
}

// The changes an undo may revert, newest first: those that went through, were not undone
// already, and are no undo themselves.
std::vector<data::JournalEntry> undoable(const std::vector<data::JournalEntry>& entries) {
  std::set<std::uint64_t> undone;
  for (const data::JournalEntry& each : entries) {
    if (wentThrough(each)) undone.insert(each.undoes.begin(), each.undoes.end());
  }
  std::vector<data::JournalEntry> found;
  for (auto each = entries.rbegin(); each != entries.rend(); ++each) {
    if (wentThrough(*each) && each->undoes.empty() && !undone.contains(each->id)) {
      found.push_back(*each);
    }
  }
  return found;
}

// The bytes of the files at the spans of the changes undone so far in this run, as their undos
// leave them: each older change is checked and undone against these, not the files as they are.
using Undone = std::array<std::map<std::int64_t, std::uint8_t>, data::NationCount>;

// The bytes the held file has at the change's spans once the newer undos are laid over them;
// empty when the file cannot be read.
std::vector<std::uint8_t> bytesNow(const data::HeldNationFile& held, const data::Change& change,
                                   const Undone& undone) {
  platform::FileResult<std::vector<std::uint8_t>> read = data::spanBytes(held.file, change);
  if (!read) return {};
  std::vector<std::uint8_t> bytes = std::move(*read);
  std::size_t at = 0;
  for (const data::ChangeSpan& span : change.spans) {
    for (std::int64_t offset = span.offset; offset < span.end(); ++offset, ++at) {
      auto given = undone[held.nation].find(offset);
      if (given != undone[held.nation].end()) bytes[at] = given->second;
    }
  }
  return bytes;
}

void layOver(Undone& undone, int nation, const data::Change& change,
             const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  for (const data::ChangeSpan& span : change.spans) {
    for (std::int64_t offset = span.offset; offset < span.end() && at < bytes.size(); ++offset) {
      undone[nation][offset] = bytes[at++];
    }
  }
}

// The undo of the chosen changes, and the fields that hold another value than a change gave
// them, one line each.
struct UndoPlan {
  data::Change change;
  std::vector<std::string> changedSince;
};

// The fields of the change that hold another value than it gave them, after the newer undos.
void checkChangedSince(const data::JournalEntry& entry, const data::HeldNationFile& held,
                       const std::vector<std::uint8_t>& now, UndoPlan& plan) {
  std::vector<std::uint8_t> given = entry.change.bytesFor(held.nation);
  for (std::size_t index = 0; index < entry.change.spans.size(); ++index) {
    if (!now.empty() && slice(entry.change, now, index) == slice(entry.change, given, index)) {
      continue;
    }
    std::optional<std::pair<int, int>> at = fieldAt(entry.change.spans[index].offset);
    plan.changedSince.push_back((at ? fieldLabel(at->first, at->second) : "a field") + " in " +
                                NationFileNames[held.nation] + " has changed since");
  }
}

// Undoes the chosen changes newest first, each checked against the bytes the newer undos leave,
// so that where two touched one field the oldest's old bytes are the ones written last.
UndoPlan planUndo(const std::vector<data::JournalEntry>& chosen, const data::LockedGame& game) {
  UndoPlan plan;
  Undone undone;
  for (const data::JournalEntry& entry : chosen) {
    plan.change.reach = std::max(plan.change.reach, entry.change.reach);
    for (int nation = 0; nation < data::NationCount; ++nation) {
      std::vector<std::uint8_t> bytes = entry.old[nation];
      const data::HeldNationFile* held = game.held(nation);
      if (held != nullptr) {
        std::vector<std::uint8_t> now = bytesNow(*held, entry.change, undone);
        // A file the change did not write keeps what it holds.
        if (bytes.empty()) {
          bytes = now;
        } else if (!held->alias) {
          checkChangedSince(entry, *held, now, plan);
        }
      }
      layOver(undone, nation, entry.change, bytes);
      plan.change.perFile[nation].insert(plan.change.perFile[nation].end(), bytes.begin(),
                                         bytes.end());
    }
    plan.change.spans.insert(plan.change.spans.end(), entry.change.spans.begin(),
                             entry.change.spans.end());
  }
  return plan;
}

}  // namespace

std::vector<std::string> historyLines(const data::JournalEntry& entry) {
  std::string header = data::shownTime(entry.time) + "  " + entry.program;
  if (!entry.undoes.empty()) header += " (an undo)";
  if (!wentThrough(entry)) {
    header += entry.outcome.empty() ? "  (unfinished)" : "  (" + entry.outcome + ")";
  }
  std::vector<std::string> lines = {header};
  for (std::size_t index = 0; index < entry.change.spans.size(); ++index) {
    lines.push_back(fieldLine(entry, index));
  }
  return lines;
}

int runHistory(data::ChangeJournal& journal, std::ostream& out, std::ostream& err) {
  std::vector<data::JournalEntry> entries = journal.entries();
  if (entries.empty()) err << Tool << "no change recorded for this game\n";
  for (auto each = entries.rbegin(); each != entries.rend(); ++each) {
    for (const std::string& line : historyLines(*each)) out << line << '\n';
  }
  return ExitSuccess;
}

int runUndo(int steps, const WriteOptions& options, std::ostream& out, std::ostream& err) {
  data::ChangeJournal& journal = *options.journal;
  HeldFiles held = holdNationFiles(*options.files, journal, &err);
  for (const std::string& line : held.recovered) err << Tool << line << '\n';
  for (const std::string& line : held.refused) err << Tool << line << '\n';
  if (!held.refused.empty()) {
    err << Tool << "cannot write every nation file; nothing was undone\n";
    return ExitRefused;
  }
  std::vector<data::JournalEntry> chosen = undoable(journal.entries());
  if (chosen.size() < static_cast<std::size_t>(steps)) {
    err << Tool << "the journal holds " << chosen.size() << " change(s) to undo, not " << steps
        << "; nothing was undone\n";
    return ExitInvalid;
  }
  chosen.resize(static_cast<std::size_t>(steps));
  for (const data::JournalEntry& entry : chosen) {
    for (const std::string& line : historyLines(entry)) out << "undo: " << line << '\n';
  }
  UndoPlan plan = planUndo(chosen, held.game);
  if (!plan.changedSince.empty() && !options.force) {
    for (const std::string& line : plan.changedSince) err << Tool << line << '\n';
    err << Tool << "nothing was undone (--force undoes it all the same)\n";
    return ExitInvalid;
  }
  if (options.dryRun) {
    err << Tool << "dry run: nothing was undone\n";
    return ExitSuccess;
  }
  std::vector<std::uint64_t> ids;
  for (const data::JournalEntry& entry : chosen) ids.push_back(entry.id);
  HeldWrite written =
      writeHeldChanges(held, plan.change, *options.files, journal, "weapon-table-undo", ids);
  if (options.wrote != nullptr && written.changedFiles) *options.wrote = true;
  for (const std::string& line : written.notes) err << Tool << line << '\n';
  for (const std::string& line : written.errors) err << Tool << line << '\n';
  return written.errors.empty() ? ExitSuccess : ExitFailure;
}

}  // namespace table
