// dump and compare: the subcommands that read nation files and write nothing.

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/plain_text.h"
#include "table/commands.h"
#include "table/compare.h"
#include "table/diff.h"
#include "table/dump.h"
#include "table/game_tables.h"

namespace table {

namespace {

// Starts the lines on the error stream, which keeps them apart from the dump or patch on the
// output stream.
constexpr const char* Tool = "weapon-table: ";

// So many lines of one kind tell enough; the rest are counted.
constexpr std::size_t ShownLines = 20;

// The table of a nation file given on standard input: its first WeaponTableSize bytes.
TableRead readStandardInput() {
  TableBytes bytes(WeaponTableSize);
  TableRead read;
  // A pipe may deliver fewer bytes than asked for, so reading goes on until the table is full, the
  // input ends (count 0) or an error is kept. An interrupted call is simply repeated. Input past
  // the table stays unread.
  while (read.size < WeaponTableSize) {
    ssize_t count = ::read(STDIN_FILENO, bytes.data() + read.size, WeaponTableSize - read.size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) read.error = platform::FileError::system(errno);
    if (count <= 0) break;
    read.size += static_cast<std::size_t>(count);
  }
  // The error is judged before the size, so a read that fails halfway is Unreadable and not
  // TooShort.
  bool failed = read.error != platform::FileError{};
  read.status = failed                        ? TableStatus::Unreadable
                : read.size < WeaponTableSize ? TableStatus::TooShort
                                              : TableStatus::Read;
  if (read.status == TableStatus::Read) read.weapons = tableFromBytes(bytes);
  return read;
}

// Tells what is wrong with either game: files that cannot be read (false: nothing can be
// compared), files that are missing, and the fields on which a game's files disagree (then
// `disagree` is set).
bool gameUsable(const std::string& directory, const GameTables& game, bool& disagree,
                std::ostream& err) {
  for (const std::string& problem : game.tables.problems) err << Tool << problem << '\n';
  if (!game.tables.problems.empty()) return false;
  std::string shown = platform::printableText(directory);
  // With no file present, listing each one as missing would add nothing; runCompare then reports
  // the requested file as missing and fails.
  if (game.tables.presentCount() == 0) return true;
  for (const std::string& name : game.tables.missing) {
    err << Tool << shown << ": " << name << " is missing\n";
  }
  std::vector<Difference> differences = findDifferences(game.tables);
  if (differences.empty()) return true;
  // Set but never cleared, so one flag serves both games.
  disagree = true;
  err << Tool << shown << ": its nation files disagree in " << differences.size()
      << (differences.size() == 1 ? " field:\n" : " fields:\n");
  for (std::size_t index = 0; index < differences.size() && index < ShownLines; ++index) {
    err << Tool << shown << ": " << differenceLine(differences[index]) << '\n';
  }
  // With 23 differences, 20 are shown and this line says "and 3 more".
  if (differences.size() > ShownLines) {
    err << Tool << shown << ": and " << differences.size() - ShownLines << " more\n";
  }
  return true;
}

void printCompare(const std::vector<FieldDelta>& deltas, const std::vector<ByteDelta>& bytes,
                  const CompareRequest& request, ReportFormat format, std::ostream& out,
                  std::ostream& err) {
  if (format == ReportFormat::Text) {
    for (const FieldDelta& delta : deltas) out << deltaLine(delta) << '\n';
    for (const ByteDelta& delta : bytes) out << byteDeltaLine(delta) << '\n';
    return;
  }
  // JSON and CSV are patches, so they carry raw byte changes only on request. Text and Markdown
  // show them regardless.
  std::vector<ByteDelta> carried = request.bytes ? bytes : std::vector<ByteDelta>{};
  if (format == ReportFormat::Markdown) {
    out << patchMarkdown(deltas, bytes);
  } else {
    out << (format == ReportFormat::Json ? patchJson(deltas, carried) : patchCsv(deltas, carried));
  }
  // Tells the user that the patch is incomplete, on `err` so that the patch itself stays
  // parseable.
  if (!request.bytes && !bytes.empty() && format != ReportFormat::Markdown) {
    err << Tool << bytes.size() << (bytes.size() == 1 ? " byte" : " bytes")
        << " of the table outside the fields differ as well, and the patch leaves them out"
        << " (--bytes puts them in)\n";
  }
}

}  // namespace

int runDump(const std::string& file, TableFormat format, std::ostream& out, std::ostream& err,
            const TableSelection& selection) {
  TableRead read = file == "-" ? readStandardInput() : readNationTable(file);
  if (read.status != TableStatus::Read) {
    std::string name = file == "-" ? "standard input" : platform::printableText(file);
    err << Tool << tableProblem(name, read) << '\n';
    return ExitFailure;
  }
  // Without chosen weapons the whole table is dumped, and the selection is not passed on.
  out << (selection.weapons.empty() ? dumpTable(read.weapons, format)
                                    : dumpTable(read.weapons, format, selection));
  return ExitSuccess;
}

// Reads both games, stops on anything that prevents a comparison, then compares the requested file
// field by field and the games' other table bytes. Side 0 is the base and side 1 the mod
// throughout.
int runCompare(const CompareRequest& request, ReportFormat format, std::ostream& out,
               std::ostream& err) {
  std::array<GameTables, 2> games = {readGameTables(request.base), readGameTables(request.mod)};
  std::array<std::string, 2> directories = {request.base, request.mod};
  // The request must name a nation file: nationIndex gives -1 for other names, and the result is
  // used as an index below.
  int file = nationIndex(request.file);
  bool disagree = false;
  for (int side = 0; side < 2; ++side) {
    // The first unusable game ends the run, so problems in the base are told before the mod is
    // examined.
    if (!gameUsable(directories[side], games[side], disagree, err)) return ExitFailure;
  }
  // Both sides must have the file before its tables are dereferenced below.
  for (int side = 0; side < 2; ++side) {
    if (!games[side].bytes[file]) {
      err << Tool << platform::printableText(directories[side] + "/" + request.file)
          << ": missing\n";
      return ExitFailure;
    }
  }
  std::vector<FieldDelta> deltas =
      compareTables(*games[0].tables.tables[file], *games[1].tables.tables[file]);
  GameByteDeltas bytes = gameByteDeltas(games[0], games[1]);
  // These differences cannot go into a patch, so they are told here and still count as a
  // difference in the exit code.
  for (const std::string& line : bytes.uneven) {
    err << Tool << line << "; no patch carries it\n";
  }
  printCompare(deltas, bytes.shared, request, format, out, err);
  bool same = deltas.empty() && bytes.shared.empty() && bytes.uneven.empty();
  // Two games that match each other still give ExitDifferent when the files within one of them
  // disagree, since the compared file then does not speak for the others.
  return same && !disagree ? ExitSuccess : ExitDifferent;
}

}  // namespace table
