/*
 * Carries one change of the game from locking to report. holdNationFiles locks the files, finishes
 * changes cut short and reads the tables; the caller builds a data::Change, for which
 * changeOfFields serves; writeHeldChanges then writes it, closes the files and tells the outcome.
 * HeldFiles carries the open files between the two calls, so the tables a change is based on are
 * read under the same lock it is written under.
 */
#include "table/held_files.h"

#include "data/change_writer.h"
#include "data/field_edit.h"
#include "data/recovery.h"

namespace table {

namespace {

constexpr const char* Tool = "weapon-table: ";

std::string named(const data::FileRefusal& refusal) {
  return std::string(NationFileNames[refusal.nation]) + ": " + refusal.reason;
}

// A directory, FIFO, or two names but for case is no file of the game to read, as a dump or a
// diff tells it; other refusals are files there that cannot be written.
void sortRefusals(HeldFiles& held) {
  for (const data::FileRefusal& each : held.game.refused) {
    const char* name = NationFileNames[each.nation];
    if (each.kind == platform::FileErrorKind::NotRegular) {
      held.tables.problems.push_back(tableProblem(name, {TableStatus::NotRegular, {}, {}, 0, {}}));
    } else if (each.kind == platform::FileErrorKind::Ambiguous) {
      TableRead ambiguous{
          TableStatus::Ambiguous, {}, {}, 0, platform::findNationFile(name).candidates};
      held.tables.problems.push_back(tableProblem(name, ambiguous));
    } else {
      held.refused.push_back(named(each));
    }
  }
}

void readHeld(HeldFiles& held) {
  for (const data::HeldNationFile& each : held.game.files) {
    // Reads through the file already open and locked rather than opening it again by name, so the
    // table belongs to the very file that will be written.
    TableRead read = readOpenTable(each.file);
    if (read.status == TableStatus::Read) {
      held.tables.tables[each.nation] = std::move(read.weapons);
    } else {
      held.tables.problems.push_back(tableProblem(NationFileNames[each.nation], read));
    }
  }
}

}  // namespace

HeldFiles holdNationFiles(platform::NationFileAccess& access, data::ChangeJournal& journal,
                          std::ostream* waitNote) {
  HeldFiles held;
  data::LockWait wait;
  if (waitNote != nullptr) {
    wait.waiting = [waitNote](const char* name) {
      *waitNote << Tool << "waiting for " << name << ": another program is changing the game"
                << std::endl;
    };
  }
  held.game = data::lockGame(access, wait);
  for (int nation : held.game.missing) held.tables.missing.push_back(NationFileNames[nation]);
  sortRefusals(held);
  // A refused or problem file ends the work before anything is completed or read, so the tables
  // stay empty although the other files are still held. A missing file does not stop it.
  if (!held.refused.empty() || !held.tables.problems.empty()) return held;
  // Must come before readHeld, or the tables could show a change that is only partly in the files.
  for (const data::Completion& each : data::completeUnfinished(held.game, journal, access)) {
    held.recovered.push_back(each.line);
  }
  readHeld(held);
  return held;
}

void completeCutShortChanges(platform::NationFileAccess& access, data::ChangeJournal& journal,
                             std::ostream& err) {
  // With nothing unfinished, no file is opened or locked and there is no waiting.
  if (journal.unfinished().empty()) return;
  data::LockWait wait;
  wait.waiting = [&err](const char* name) {
    err << Tool << "waiting for " << name << ": another program is changing the game" << std::endl;
  };
  data::LockedGame game = data::lockGame(access, wait);
  for (const data::Completion& each : data::completeUnfinished(game, journal, access)) {
    err << Tool << each.line << '\n';
  }
  // Nothing is handed to the caller here, so the files are closed at once, which also lets go of
  // their locks.
  for (data::HeldNationFile& each : game.files) access.close(each.file);
}

data::Change changeOfFields(const std::vector<FieldChange>& changes) {
  data::Change change;
  change.spans.reserve(changes.size());
  for (const FieldChange& each : changes) {
    data::addEdit(change, fieldEdit(each.weapon, each.field, each.value));
  }
  return change;
}

// Turns the outcome into lines, files first and then what it means for the game. If only OBJA
// fails and the others are restored, the errors are "OBJA: ... (not written)" and "nothing was
// changed: ...".
HeldWrite writeReport(const data::WriteOutcome& outcome) {
  HeldWrite report;
  for (const data::FileRefusal& each : outcome.refused) report.errors.push_back(named(each));
  if (!outcome.refused.empty()) report.errors.push_back("nothing was written");
  for (const data::FileRefusal& each : outcome.failed) {
    report.errors.push_back(named(each) + " (not written)");
  }
  if (!outcome.failed.empty()) {
    for (const data::FileRefusal& each : outcome.notRestored) {
      report.errors.push_back(named(each) + " (its old bytes could not be put back)");
    }
    report.errors.push_back(
        outcome.notRestored.empty()
            ? "nothing was changed: every file written holds its old bytes again"
            : "the files may now disagree");
  }
  // The missing protection is worth a note only if the change was written; otherwise the errors
  // tell the story.
  if (!outcome.unprotected.empty() && outcome.result == data::WriteOutcome::Result::Written) {
    report.notes.push_back("the change journal cannot be written (" + outcome.unprotected +
                           "): this change is not protected against a crash");
  }
  return report;
}

HeldWrite writeHeldChanges(HeldFiles& held, const data::Change& change,
                           platform::NationFileAccess& access, data::ChangeJournal& journal,
                           const std::string& program, std::vector<std::uint64_t> undoes) {
  data::WriteRequest request{&access, &journal, program, std::move(undoes), {}};
  data::WriteOutcome outcome = data::writeChange(held.game, change, request);
  HeldWrite report = writeReport(outcome);
  // A failed write whose old bytes are all back counts as no change; one file not restored is
  // enough to make this true.
  report.changedFiles =
      outcome.result == data::WriteOutcome::Result::Written || !outcome.notRestored.empty();
  for (data::HeldNationFile& each : held.game.files) {
    platform::FileStatus closed = access.close(each.file);
    // Every file is closed whatever the outcome, but a failing close is an error only after a
    // written change, where it can be the late report of a failed write.
    if (!closed && outcome.result == data::WriteOutcome::Result::Written) {
      report.errors.push_back(std::string(NationFileNames[each.nation]) + ": " +
                              closed.error().text());
    }
  }
  // The files are closed, so another change needs a new call of holdNationFiles.
  held.game.files.clear();
  return report;
}

}  // namespace table
