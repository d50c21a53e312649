/*
 * Opens and locks the nation files one after another and sorts each into held, refused or missing.
 * Lock waits go through the caller's LockWait callbacks, and giving up one wait abandons the whole
 * set. Refusals can then be turned into one line of text grouped by reason.
 */
#include "data/locked_game.h"

#include <algorithm>

namespace data {

namespace {

// Compares the identity of the open files, not their names, so a link to a file held already is
// recognised.
bool heldAlready(const LockedGame& game, const platform::NationFile& file) {
  return std::any_of(game.files.begin(), game.files.end(), [&](const HeldNationFile& each) {
    return each.file.identity() == file.identity();
  });
}

// Takes the lock, waiting as `wait` says; false when the wait was given up.
platform::FileResult<bool> lockWaiting(const platform::NationFile& file, const char* name,
                                       const LockWait& wait, bool& told) {
  platform::FileResult<bool> taken = file.tryLockExclusive();
  if (!taken || *taken) return taken;
  // The flag belongs to the caller and spans all the files, so a second busy file is waited for
  // without another message.
  if (!told && wait.waiting) wait.waiting(name);
  told = true;
  if (!wait.pause) {
    platform::FileStatus locked = file.lockExclusive();
    if (!locked) return locked.error();
    return true;
  }
  // The pause comes before each new try, and a false from it ends the wait without one.
  while (wait.pause()) {
    taken = file.tryLockExclusive();
    if (!taken || *taken) return taken;
  }
  return false;
}

}  // namespace

const HeldNationFile* LockedGame::held(int nation) const {
  for (const HeldNationFile& each : files) {
    if (each.nation == nation) return &each;
  }
  return nullptr;
}

LockedGame lockGame(platform::NationFileAccess& access, const LockWait& wait) {
  LockedGame game;
  game.files.reserve(NationCount);
  bool told = false;
  for (int nation = 0; nation < NationCount; ++nation) {
    const char* name = platform::NationFileNames[nation];
    platform::FileResult<platform::NationFile> file = access.open(name);
    if (!file) {
      // A missing file is not a refusal, so it does not make everyFileHeld false.
      if (file.error().kind == platform::FileErrorKind::Missing) {
        game.missing.push_back(nation);
      } else {
        game.refused.push_back({nation, file.error().text(), file.error().kind});
      }
      continue;
    }
    // An alias is listed with its own open file but takes no lock, since the first name's entry
    // has it.
    bool alias = heldAlready(game, *file);
    if (!alias) {
      platform::FileResult<bool> locked = lockWaiting(*file, name, wait, told);
      if (!locked) {
        // The kind is not given here and stays at its default, System.
        game.refused.push_back({nation, "cannot be locked: " + locked.error().text()});
        continue;
      }
      if (!*locked) {
        game.abandoned = true;
        // Files locked earlier are dropped too; the refused and missing lists keep what was found
        // so far.
        game.files.clear();
        return game;
      }
    }
    game.files.push_back({nation, std::move(*file), alias});
  }
  return game;
}

std::string refusalText(const std::vector<FileRefusal>& refusals) {
  // A list searched in order, not a map, keeps the reasons in the order they first occur.
  std::vector<std::pair<std::string, std::string>> groups;  // reason, names
  for (const FileRefusal& each : refusals) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& entry) { return entry.first == each.reason; });
    // The insertion may move the elements, so the iterator it returns replaces the old one.
    if (group == groups.end()) group = groups.insert(groups.end(), {each.reason, ""});
    group->second +=
        (group->second.empty() ? "" : ", ") + std::string(platform::NationFileNames[each.nation]);
  }
  std::string text;
  for (const auto& [reason, names] : groups) {
    text += (text.empty() ? "" : ", ") + names + " (" + reason + ")";
  }
  return text;
}

}  // namespace data
