/*
 * Turns the program's arguments into one run of a subcommand and an exit status. runCommandLine
 * declares the options with CLI11, and parsing writes their values through references into a
 * Request and a ShareOptions, which the dispatch then reads. demo and the merge driver run
 * straight from there; the rest go through runOnDirectory, which handles whatever depends on the
 * starting directory (the import file, compare, a dump of a single file) before enterDirectory
 * changes the working directory for the whole process. After that move the nation files are opened
 * by bare name, with one file access object and one journal shared by the run. Parse errors are
 * reworded by failureMessage before they reach the error stream.
 */
#include "table/command_line.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/plain_text.h"
#include "platform/utf8_path.h"
#include "table/commands.h"
#include "table/demo_table.h"
#include "table/held_files.h"
#include "table/history.h"
#include "table/merge_driver.h"
#include "table/share_options.h"

namespace table {

namespace {

constexpr const char* ExitStatuses =
    "Exit status:\n"
    "  0  success (for diff and compare: the tables agree)\n"
    "  1  diff, compare: the tables differ, or a nation file is missing;\n"
    "     import: the file has errors, or its old values are not what the files hold;\n"
    "     import, sync: a nation file cannot be opened for writing;\n"
    "     demo: a nation file is already there, or one cannot be made;\n"
    "     sync --majority: a field has no majority;\n"
    "     in all these cases nothing was written;\n"
    "     import --skip-conflicts: fields were skipped (the others were written);\n"
    "     any run that wrote no file: its output could not be written\n"
    "  2  a wrong command line, a nation file that cannot be read, memory that ran out,\n"
    "     a change that a file did not take, or (import, sync, demo) a report that could\n"
    "     not be written after the files were";

// Each subcommand's help points to the exit statuses, which the tool's own help lists once.
constexpr const char* ExitStatusesNamed = "Exit status: see weapon-table --help.";

constexpr const char* DumpDetails =
    "Prints weapons 1 to 245 of OBPZ, or of the file --file names, in DIR; or of FILE when the\n"
    "path given is a file (a copy, or git's temporary file for a textconv driver): a header row\n"
    "naming the fields, then for each weapon its number, its name and its eleven values. Names\n"
    "are UTF-8, each byte shown as its code page 437 glyph, so that import gives back every\n"
    "byte.\n";

constexpr const char* DiffDetails =
    "Names each missing file, then prints every field of weapons 1 to 245 on which the files\n"
    "disagree, with the value in each file. Nothing is written.\n";

constexpr const char* CompareDetails =
    "Prints every field of weapons 1 to 245 in which the nation file (OBPZ, or the one --file\n"
    "names) of MOD differs from that of BASE, then every other byte of the table that differs,\n"
    "and says where the five files of either game disagree. As csv or json the output is a\n"
    "patch that import applies: each changed field with its new value and, as old.FIELD, its\n"
    "value in BASE; with --bytes also the other bytes, as offset, byte and old.byte.\n";

constexpr const char* SyncDetails =
    "Writes the value the source file holds into the other files, for every field of weapons\n"
    "1 to 245 in which one of them holds another, and prints each change. No byte outside\n"
    "those fields is touched; missing files are left out with a note. Where the source alone\n"
    "holds a value, a warning says so; --majority takes each field from most of the files\n"
    "instead. The nation files are locked while they are changed: a second run waits.\n";

constexpr const char* ImportDetails =
    "FILE is a table as dump or compare writes it, '-' for standard input, at most 16 MB:\n"
    "JSON when its first character (after any white space) is '[', JSON Lines (one object a\n"
    "line) when it is '{', CSV otherwise. CSV may be separated by ',', ';' or tabs (found from\n"
    "the header line, or given with --separator) and may be UTF-16 with a byte order mark. It\n"
    "may give only some weapons, and a CSV header or a JSON object only some fields, but always\n"
    "the number; a blank cell leaves its field as it is. Every row is checked first: weapon\n"
    "numbers 1 to 245, each once; names of at most 15 characters that code page 437 holds;\n"
    "whole values 0 to 255 (12.0 counts as 12). Any error, named by its line, weapon and field,\n"
    "means nothing is written. A field given with its old value (old.range) must still hold\n"
    "it, unless --force. Then each field that differs is written into all five files, and\n"
    "printed. The nation files are locked while they are changed: a second run waits.\n";

// Both --file and --from are matched against this list, whose order is also the order in which a
// refusal names the choices.
const std::vector<std::string> NationNames(NationFileNames.begin(), NationFileNames.end());

// Everything the command line says.
struct Request {
  // For dump this may also be a file or "-", so the parser does not check it; runOnDirectory
  // decides which it is.
  std::string directory = ".";
  std::string format;  // empty: the command's own default
  // Since this has a default, its value cannot tell whether --file was given; the option's count
  // has to be asked for that.
  std::string file = "OBPZ";
  std::string from = "OBPZ";
  // "-" stands for standard input here, both when reading and when naming the source in messages.
  std::string importFile;
  bool dryRun = false;
  bool force = false;
  // Empty means the separator is to be found from the header; separatorOf passes that on as a zero
  // character.
  std::string separator;
  // Kept apart from `directory` because it has no default: demo must be told where to write and
  // does not fall back to the current directory.
  std::string demoDirectory;
  std::string base, mod;
  int steps = 1;  // undo
};

// The subcommands, each set when it was the one given.
struct Subcommands {
  // The App owns these objects, so the pointers hold only while it lives. An App converts to true
  // once it has been parsed, which is why the dispatch tests `*commands.dump` and not the pointer,
  // which is set whether or not dump was given.
  CLI::App* dump;
  CLI::App* diff;
  CLI::App* compare;
  CLI::App* sync;
  CLI::App* import;
  CLI::App* demo;
  // The three pointers from here on are filled in after the first six. The dispatch dereferences
  // them without a check, so each must be set before parsing ends.
  CLI::App* mergeDriver = nullptr;
  CLI::App* history = nullptr;
  CLI::App* undo = nullptr;
};

// A path or name from outside shown in a message, as the editor shows such text.
std::string shown(const std::string& text) {
  return platform::printableText(text);
}

CLI::App* addSubcommand(CLI::App& app, const char* name, const char* summary, const char* details) {
  CLI::App* command = app.add_subcommand(name, summary);
  // The details end in a line break of their own, so the one added here leaves a blank line before
  // the pointer to the exit statuses.
  command->footer(std::string(details) + "\n" + ExitStatusesNamed);
  return command;
}

void addDirectory(CLI::App& command, Request& request) {
  command.add_option("DIR", request.directory,
                     "the game directory with the nation files (default: the current one)");
}

void addFileOption(CLI::App& command, Request& request) {
  // As a transform, the match also replaces what was typed with the list's spelling: "obja"
  // becomes "OBJA". Later code opens and looks up the name exactly as it stands, so a mere check
  // would let the wrong case through on a file system that tells cases apart.
  command.add_option("--file", request.file, "the nation file to read (default: OBPZ)")
      ->transform(CLI::IsMember(NationNames, CLI::ignore_case));
}

void addDump(CLI::App& dump, Request& request) {
  dump.add_option("--format", request.format, "csv (the default), json or markdown")
      ->check(CLI::IsMember({"csv", "json", "markdown"}));
  addFileOption(dump, request);
  dump.add_option("DIR", request.directory,
                  "the game directory (default: the current one), a nation file to read, or - "
                  "for one on standard input");
}

void addDiff(CLI::App& diff, Request& request) {
  // The format stays empty when the option is absent, and reportFormat turns that into text. dump
  // reads the same empty field as CSV.
  diff.add_option("--format", request.format, "text (the default), csv, json or markdown")
      ->check(CLI::IsMember({"text", "csv", "json", "markdown"}));
  addDirectory(diff, request);
}

void addCompare(CLI::App& compare, Request& request) {
  compare
      .add_option("--format", request.format,
                  "text (the default), a patch as csv or json, or markdown")
      ->check(CLI::IsMember({"text", "csv", "json", "markdown"}));
  addFileOption(compare, request);
  // Positional arguments are filled in the order they are added, so BASE must come before MOD;
  // swapped, the patch would lead from the mod back to the original game.
  compare.add_option("BASE", request.base, "the game directory as it was")->required();
  compare.add_option("MOD", request.mod, "the game directory as the mod has it")->required();
}

void addSync(CLI::App& sync, Request& request) {
  sync.add_option("--from", request.from, "the file to take the fields from (default: OBPZ)")
      ->transform(CLI::IsMember(NationNames, CLI::ignore_case));
  sync.add_flag("--dry-run", request.dryRun, "print the changes but write nothing");
  addDirectory(sync, request);
}

// FILE is added before DIR so that a single argument is the file and the directory keeps its
// default. The separator's choices include a real tab character, so they get a written description
// for the help in place of the raw list.
void addImport(CLI::App& import, Request& request) {
  import.add_option("FILE", request.importFile, "the CSV or JSON file, or - for standard input")
      ->required();
  import.add_flag("--dry-run", request.dryRun, "check and print the changes but write nothing");
  import.add_flag("--force", request.force,
                  "write even where a field no longer holds the old value the file gives");
  import
      .add_option("--separator", request.separator,
                  "the CSV separator: ',', ';' or 'tab' (default: found from the header)")
      ->check(CLI::IsMember({",", ";", "tab", "\t"}).description("{',', ';', tab}"));
  addDirectory(import, request);
}

// history and undo, on the change journal kept for the game outside its directory.
void addJournalCommands(CLI::App& app, Subcommands& commands, Request& request) {
  commands.history =
      addSubcommand(app, "history", "List the recorded changes of the game, newest first",
                    "Lists each change either program made, from the change journal kept for\n"
                    "the game under $XDG_STATE_HOME/weapon-editor: when, which program, and each\n"
                    "field with its old and new values.\n");
  addDirectory(*commands.history, request);
  commands.undo = addSubcommand(
      app, "undo", "Undo the newest recorded changes",
      "Gives the fields back the values the newest N changes (made by either program, not\n"
      "undone already) replaced, in every file, as one change that is itself recorded. A field\n"
      "that has changed since is named and nothing is undone, unless --force.\n");
  commands.undo->add_option("--steps", request.steps, "how many changes to undo (default: 1)")
      ->check(CLI::Range(1, 1000));
  commands.undo->add_flag("--dry-run", request.dryRun, "print what would be undone, write nothing");
  commands.undo->add_flag("--force", request.force, "undo fields that have changed since too");
  addDirectory(*commands.undo, request);
}

Subcommands addSubcommands(CLI::App& app, Request& request) {
  // The braces fill the fields by position and all of them have the same type, so a swapped pair
  // would still compile and run the wrong subcommand. Keep this order equal to that of the struct.
  Subcommands commands{
      addSubcommand(app, "dump", "Print the weapon table of a nation file as CSV or JSON",
                    DumpDetails),
      addSubcommand(app, "diff", "Compare the weapon tables of the five nation files", DiffDetails),
      addSubcommand(app, "compare", "List what a mod changed, as text or as a patch",
                    CompareDetails),
      addSubcommand(app, "sync", "Make the other nation files agree with one", SyncDetails),
      addSubcommand(app, "import", "Check a weapon table file and write what differs",
                    ImportDetails),
      addSubcommand(app, "demo", "Write five made-up nation files into a directory", ""),
  };
  addDump(*commands.dump, request);
  addDiff(*commands.diff, request);
  addCompare(*commands.compare, request);
  addSync(*commands.sync, request);
  addImport(*commands.import, request);
  commands.demo->add_option("DIR", request.demoDirectory, "the directory, made if needed")
      ->required();
  addJournalCommands(app, commands, request);
  return commands;
}

// The parser's message in the tool's own words, with any text from outside made printable.
std::string parseFault(const CLI::App* app, const CLI::Error& error) {
  // Collects the arguments that nothing consumed, those left over inside a subcommand included.
  std::vector<std::string> unused = app->remaining(true);
  std::string what = error.what();
  // CLI11 puts the option's name before the first colon, as in "--format: xml not in
  // {csv,json,markdown}". Without a colon this is the whole message, which is why the next uses
  // also look at how it begins.
  std::string option = what.substr(0, what.find(':'));
  bool extra = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
  // With no subcommand recognised, CLI11 may complain that one is required even though something
  // was typed, so a leftover argument takes precedence over its message. With no arguments at all
  // nothing is left over, and "A subcommand is required" passes through to the end.
  if ((extra || app->get_subcommands().empty()) && !unused.empty()) {
    // A leading dash makes it an option whether or not a subcommand was found. Otherwise
    // "frobnicate" alone is an unknown subcommand, while the "b" of "dump a b" is an unexpected
    // argument.
    bool asOption = unused.front().starts_with('-');
    std::string kind = asOption                         ? "unknown option '"
                       : app->get_subcommands().empty() ? "unknown subcommand '"
                                                        : "unexpected argument '";
    return kind + shown(unused.front()) + "'";
  }
  // A mismatch on an option is either a missing value, which CLI11's text ends with " missing", or
  // too many values, which for these options means it was repeated.
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && option.starts_with('-')) {
    return option + (what.ends_with(" missing") ? " needs a value" : " is given more than once");
  }
  if (what.find(" not in {") != std::string::npos) {
    // For "--format: xml not in {csv,json,markdown}" `option` has 8 characters, so the value
    // starts at 10, past the colon and space, and ends at 13.
    std::size_t start = option.size() + 2, end = what.find(" not in {");
    // The marker " not in {" has 9 characters, so the choices start at 13 + 9 = 22. The message
    // has 40, and 40 - 13 - 10 = 17 characters remain, which drops the closing brace.
    std::string choices = what.substr(end + 9, what.size() - end - 10);
    // The search goes on 2 characters further, past the comma and space just put in; starting
    // again at the same place would find that comma without end.
    for (std::size_t at = choices.find(','); at != std::string::npos;
         at = choices.find(',', at + 2)) {
      choices.replace(at, 1, ", ");
    }
    return option + ": " + shown(what.substr(start, end - start)) + " is not one of " + choices;
  }
  return shown(what);
}

// Every message of the command line begins with the program's name and points to the help of
// the subcommand it is about.
std::string failureMessage(const CLI::App* app, const CLI::Error& error) {
  // The subcommands recognised so far are added to the program's name, so a fault in "dump
  // --bogus" points to "weapon-table dump --help" and an unknown subcommand to "weapon-table
  // --help".
  std::string help = "weapon-table";
  for (const CLI::App* command : app->get_subcommands()) help += " " + command->get_name();
  return "weapon-table: " + parseFault(app, error) + "\nRun '" + help +
         " --help' for more information.\n";
}

// A weapon table is a few kilobytes; anything far larger is refused before it fills memory.
constexpr std::size_t ImportLimit = 16 * 1024 * 1024;

// Reads at most ImportLimit + 1 bytes, so that a larger input is known as such.
bool readBounded(int fd, std::string& text) {
  char buffer[65536];
  // The whole limit at once: a text grown a piece at a time would take up to twice its size.
  text.reserve(ImportLimit + sizeof buffer);
  // The size is tested before each read, so a text of exactly the limit gets one more. The text
  // can thus end up to one buffer, 65536 bytes, above the limit, which is just the room reserved
  // above. The caller refuses a text that went over.
  while (text.size() <= ImportLimit) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure of the file, so the read is tried again.
    // Other errors return with errno untouched for the caller's message.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

// The text of the file to import, read before the tool moves into the game directory, since a
// relative path is meant from where the tool was started. On failure `status` says whether the
// file could not be read or was refused.
std::optional<std::string> readImportFile(const std::string& path, int& status, std::ostream& err) {
  // The status for every failure but an input that is too large, which sets its own below. It has
  // no meaning when a text is returned, and the caller reads it only when there is none.
  status = ExitFailure;
  int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Zeroed so that the directory tests below are false when fstat was not reached or failed.
  struct stat info {};
  // A directory can be opened for reading, so the open succeeds and leaves no error to tell; errno
  // is set by hand to give the message a reason.
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) errno = EISDIR;
  std::string text;
  // Stops at the first failed condition, so errno still holds the reason from open, from the
  // directory test or from read.
  bool read = fd >= 0 && !S_ISDIR(info.st_mode) && readBounded(fd, text);
  // Taken before close and the calls that build the message, which may overwrite errno.
  int error = errno;
  // Leaves out both -1 from a failed open and standard input, which this function did not open.
  if (fd > STDIN_FILENO) close(fd);
  std::string name = path == "-" ? "standard input" : shown(path);
  if (!read) {
    err << "weapon-table: " << name << ": " << strerror(error) << '\n';
    return std::nullopt;
  }
  if (text.size() > ImportLimit) {
    err << "weapon-table: " << name << ": larger than 16 MB, too large for a weapon table\n";
    status = ExitInvalid;
    return std::nullopt;
  }
  return text;
}

// The nation files are opened by their bare names, so the tool works from inside the directory.
bool enterDirectory(const std::string& directory, std::ostream& err) {
  std::error_code failure;
  // With the error code given this does not throw. A path that does not exist or cannot be looked
  // at also gives false, so it too is reported as not a directory.
  if (!std::filesystem::is_directory(platform::pathOf(directory), failure)) {
    err << "weapon-table: " << shown(directory) << ": not a directory\n";
    return false;
  }
  // Can still fail for a real directory, for instance without search permission. On success it
  // moves the whole process, and the move lasts after the run ends.
  if (chdir(directory.c_str()) != 0) {
    err << "weapon-table: " << shown(directory) << ": " << strerror(errno) << '\n';
    return false;
  }
  return true;
}

// Works from the starting directory and without the journal. It has no flag for files written: the
// caller takes that from a successful status.
int runDemo(const std::string& directory, std::ostream& out, std::ostream& err) {
  std::string error;
  if (!writeDemoGame(directory, error)) {
    err << "weapon-table: " << shown(error) << '\n';
    return ExitRefused;
  }
  out << "Wrote the demo nation files into " << shown(directory) << '\n';
  return ExitSuccess;
}

ReportFormat reportFormat(const std::string& name) {
  if (name == "json") return ReportFormat::Json;
  if (name == "markdown") return ReportFormat::Markdown;
  // The empty name of an absent option falls to text together with "text" itself; the parser has
  // already refused other names.
  return name == "csv" ? ReportFormat::Csv : ReportFormat::Text;
}

char separatorOf(const std::string& option) {
  // The word must be tested first, since its first character would otherwise make 't' the
  // separator.
  if (option == "tab" || option == "\t") return '\t';
  return option.empty() ? '\0' : option[0];
}

// A dump of a path that names a file rather than a directory reads that file; so does one of a
// path that cannot be looked at (no permission on its directory), so that the reason is told.
bool namesAFile(const std::string& path) {
  std::error_code failure;
  std::filesystem::file_status status = std::filesystem::status(platform::pathOf(path), failure);
  // A path that does not exist is not taken for a file, so it goes on to enterDirectory, which
  // reports it. Other failures count as a file, and the attempt to read it then tells the reason.
  if (failure) return failure != std::errc::no_such_file_or_directory;
  return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// compare reads a nation file in each of two game directories; a file given for one is refused.
bool compareDirectories(const Request& request, std::ostream& err) {
  // BASE is looked at first, and the first path that is no directory ends the check, so only one
  // message is given.
  for (const std::string& path : {request.base, request.mod}) {
    std::error_code failure;
    if (!std::filesystem::is_directory(platform::pathOf(path), failure)) {
      err << "weapon-table: " << shown(path)
          << ": not a directory; compare needs two game directories\n";
      return false;
    }
  }
  return true;
}

// Runs the subcommand that was given on the files of the game directory.
int runOnDirectory(const Subcommands& commands, const Request& request, const ShareOptions& share,
                   std::ostream& out, std::ostream& err, bool& wrote) {
  std::optional<std::string> importText;
  int readStatus = ExitSuccess;
  // The assignment runs only for import. It must come before enterDirectory, and an empty result
  // means the message has already been written.
  if (*commands.import && !(importText = readImportFile(request.importFile, readStatus, err))) {
    return readStatus;
  }
  // Used by dump alone; diff and compare choose through reportFormat, where an absent option means
  // text.
  auto format = request.format == "json"       ? TableFormat::Json
                : request.format == "markdown" ? TableFormat::Markdown
                                               : TableFormat::Csv;
  // Runs before the move into a directory because BASE and MOD may both be relative to where the
  // tool was started.
  if (*commands.compare) {
    if (!compareDirectories(request, err)) return ExitFailure;
    return runCompare({request.base, request.mod, request.file, share.bytes},
                      reportFormat(request.format), out, err);
  }
  TableSelection selection = selectionOf(share.weapons, share.fields);
  if (!selection.error.empty()) {
    err << "weapon-table: " << selection.error << '\n';
    return ExitFailure;
  }
  // A single file is also read from the starting directory, so a relative path keeps its meaning.
  if (*commands.dump && (request.directory == "-" || namesAFile(request.directory))) {
    if (commands.dump->count("--file") > 0) {
      err << "weapon-table: --file applies only to a game directory, and "
          << shown(request.directory) << " is a file\n";
      return ExitFailure;
    }
    return runDump(request.directory, format, out, err, selection);
  }
  // From here on relative paths are resolved inside the game directory, so every path the user
  // gave must have been used by now; only the import file's name is still needed, for messages.
  if (!enterDirectory(request.directory, err)) return ExitFailure;
  platform::NationFileAccess files;
  data::ChangeJournal journal;
  // Comes before all the subcommands below, the reading ones and dry runs included, so whatever it
  // does to the files is done before any of them reads.
  completeCutShortChanges(files, journal, err);
  // Filled by position, so the order must follow the struct's fields. It points to the two locals
  // above, which outlive the calls, and to the caller's `wrote`, through which a writing
  // subcommand reports that files changed.
  WriteOptions writing{request.dryRun,      &files,  request.force, &wrote, share.majority,
                       share.skipConflicts, &journal};
  if (*commands.dump) return runDump(request.file, format, out, err, selection);
  if (*commands.diff) return runDiff(reportFormat(request.format), out, err);
  if (*commands.sync) return runSync(request.from, writing, out, err);
  if (*commands.history) return runHistory(journal, out, err);
  if (*commands.undo) return runUndo(request.steps, writing, out, err);
  // Only import is left here: the parser demands exactly one subcommand and the others have
  // returned. The text is therefore present, and it is moved on because it may be 16 MB.
  std::string name = request.importFile == "-" ? "standard input" : shown(request.importFile);
  ImportSource source{name, std::move(*importText), separatorOf(request.separator), share.ignored};
  return runImport(std::move(source), writing, out, err);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, std::string_view version,
                   std::ostream& out, std::ostream& err, const char** written) {
  // The options keep references to these fields and write to them during parsing, so the object
  // must stay in place until then.
  Request request;
  CLI::App app(
      "weapon-table: shows, compares, repairs and changes the weapon table of the\n"
      "nation files OBPZ, OBBR, OBMA, OBJA and OBUS, as weapon-editor does.",
      "weapon-table");
  app.set_version_flag("--version", "weapon-table " + std::string(version));
  app.require_subcommand(1);
  // A path that begins with / is a path on Windows too, never an option; the subcommands take
  // this setting from here.
  app.allow_windows_style_options(false);
  app.footer(ExitStatuses);
  app.failure_message(failureMessage);
  // Called after the settings above because CLI11 copies inheritable settings into a subcommand
  // when it is created; one made later than this would take them too, one made earlier would not.
  Subcommands commands = addSubcommands(app, request);
  ShareOptions share;
  commands.mergeDriver = addMergeDriver(app, share);
  addDumpSelection(*commands.dump, share);
  addSyncMajority(*commands.sync, share);
  addImportChoices(*commands.import, share);
  addCompareBytes(*commands.compare, share);
  try {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 also raises help and version as parse errors, with code 0 and their text sent to
    // `out`. Its many other codes are all reduced to ExitFailure.
    return app.exit(error, out, err) == 0 ? ExitSuccess : ExitFailure;
  }
  bool wrote = false;
  int status = *commands.demo          ? runDemo(request.demoDirectory, out, err)
               : *commands.mergeDriver ? runMergeDriver(share.mergeFiles, share.mergePath, err)
                                       : runOnDirectory(commands, request, share, out, err, wrote);
  // Does not depend on a successful status for the subcommands that set `wrote`: a run that
  // changed some files and then failed still tells so. The texts are literals, so the pointer
  // stays good after the return.
  if (written != nullptr) {
    *written = *commands.demo && status == ExitSuccess ? "the demo files were written"
               : wrote                                 ? "the changes were written"
                                                       : nullptr;
  }
  return status;
}

}  // namespace table
