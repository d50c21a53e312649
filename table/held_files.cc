#include "table/held_files.h"

#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "data/edit_writer.h"
#include "data/field_edit.h"
#include "platform/held_signals.h"

namespace table {

namespace {

// The bytes the changes write, and which of the table's bytes they are.
struct Patch {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(WeaponTableSize);
  std::vector<bool> written = std::vector<bool>(WeaponTableSize);
};

Patch patchOf(const std::vector<FieldChange>& changes) {
  Patch patch;
  for (const FieldChange& change : changes) {
    data::FieldEdit edit = fieldEdit(change.weapon, change.field, change.value);
    data::EditBytes bytes = data::editBytes(edit);
    for (std::size_t at = 0; at < bytes.size; ++at) {
      patch.bytes[edit.offset + at] = bytes.bytes[at];
      patch.written[edit.offset + at] = true;
    }
  }
  return patch;
}

int codeOf(const platform::FileError& error) {
  return error.code != 0 ? error.code : EIO;
}

// Writes each run of patched bytes; the error of the first write that failed, or 0.
int writePatch(const Patch& patch, const platform::NationFile& file,
               platform::NationFileAccess& access) {
  for (std::size_t start = 0; start < WeaponTableSize; ++start) {
    if (!patch.written[start]) continue;
    std::size_t end = start;
    while (end < WeaponTableSize && patch.written[end]) ++end;
    std::span<const std::uint8_t> run(patch.bytes.data() + start, end - start);
    platform::FileStatus written = access.write(file, static_cast<std::int64_t>(start), run);
    if (!written) return codeOf(written.error());
    start = end;
  }
  return 0;
}

// The device and inode a name leads to, or zeros when it cannot be looked at.
std::pair<dev_t, ino_t> identityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

bool heldAlready(const HeldFiles& held, std::pair<dev_t, ino_t> identity) {
  return std::any_of(held.files.begin(), held.files.end(),
                     [&](const HeldFile& each) { return each.identity == identity; });
}

// Takes the lock, telling the note (once a run) before waiting for another run that holds it.
platform::FileStatus lockTold(const platform::NationFile& file, const char* name,
                              std::ostream*& waitNote) {
  platform::FileResult<bool> taken = file.tryLockExclusive();
  if (!taken || *taken) return taken.status();
  if (waitNote != nullptr) {
    *waitNote << "weapon-table: waiting for " << name << ": another program is changing the game"
              << std::endl;
    waitNote = nullptr;
  }
  return file.lockExclusive();
}

// Opens one file that is there and locks it, unless it is held already under another name;
// the reason when it is refused.
std::optional<platform::NationFile> openLocked(const char* name, bool locked,
                                               platform::NationFileAccess& access,
                                               std::string& refusal, std::ostream*& waitNote) {
  platform::FileResult<platform::NationFile> opened = access.open(name);
  if (!opened) {
    refusal = std::string(name) + ": " + opened.error().text();
    return std::nullopt;
  }
  if (!locked) {
    if (platform::FileStatus lock = lockTold(*opened, name, waitNote); !lock) {
      refusal = std::string(name) + ": cannot be locked: " + lock.error().text();
      return std::nullopt;
    }
  }
  return std::move(*opened);
}

void holdOne(int index, platform::NationFileAccess& access, HeldFiles& held,
             std::ostream*& waitNote) {
  const char* name = NationFileNames[index];
  platform::NationFileMatch match = platform::findNationFile(name);
  if (match.candidates.size() > 1) {
    TableRead ambiguous{TableStatus::Ambiguous, {}, {}, 0, match.candidates};
    held.tables.problems.push_back(tableProblem(name, ambiguous));
    return;
  }
  if (match.path.empty() && !match.irregular.empty()) {
    return held.tables.problems.push_back(
        tableProblem(name, {TableStatus::NotRegular, {}, {}, 0, {}}));
  }
  if (!platform::regularFileExists(name)) return held.tables.missing.push_back(name);
  std::pair<dev_t, ino_t> identity = identityOf(match.path);
  std::string refusal;
  std::optional<platform::NationFile> file =
      openLocked(name, heldAlready(held, identity), access, refusal, waitNote);
  if (!file) return held.refused.push_back(refusal);
  held.files.push_back({index, std::move(*file), identity});
}

void readHeld(HeldFiles& held) {
  for (const HeldFile& each : held.files) {
    TableRead read = readOpenTable(each.file);
    if (read.status == TableStatus::Read) {
      held.tables.tables[each.index] = std::move(read.weapons);
    } else {
      held.tables.problems.push_back(tableProblem(NationFileNames[each.index], read));
    }
  }
}

// The held files in the order edits are written in.
std::vector<HeldFile*> inWriteOrder(HeldFiles& held) {
  std::vector<HeldFile*> ordered;
  for (const char* name : data::EditWriteOrder) {
    for (HeldFile& each : held.files) {
      if (NationFileNames[each.index] == std::string_view(name)) ordered.push_back(&each);
    }
  }
  return ordered;
}

}  // namespace

HeldFiles holdNationFiles(platform::NationFileAccess& access, std::ostream* waitNote) {
  HeldFiles held;
  for (int index = 0; index < NationCount; ++index) holdOne(index, access, held, waitNote);
  if (held.refused.empty()) readHeld(held);
  return held;
}

std::vector<std::string> writeHeldChanges(HeldFiles& held, const std::vector<FieldChange>& changes,
                                          platform::NationFileAccess& access) {
  Patch patch = patchOf(changes);
  std::vector<std::string> warnings;
  std::string whole;
  // A signal that would end the run waits until every file is written and closed.
  platform::HeldSignals signalsHeld;
  for (HeldFile* each : inWriteOrder(held)) {
    int error = writePatch(patch, each->file, access);
    platform::FileStatus closed = access.close(each->file);
    if (!closed && error == 0) error = codeOf(closed.error());
    const char* name = NationFileNames[each->index];
    if (error != 0) {
      warnings.push_back(std::string(name) + ": not every change was written (" +
                         platform::systemMessage(error) + ")");
    } else {
      whole += (whole.empty() ? "" : ", ") + std::string(name);
    }
  }
  if (!warnings.empty()) {
    warnings.push_back(whole.empty() ? "no file holds all the changes"
                                     : "the changes are in full in: " + whole);
  }
  return warnings;
}

}  // namespace table
