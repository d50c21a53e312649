// weapon-table: the command-line companion of weapon-editor for the same nation files. It reads
// and writes them with the editor's own field table, read rules and edit propagation.

#include <string.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "table/commands.h"
#include "table/demo_table.h"

namespace {

// Shown below the help of the tool and of each subcommand. The numbers hold for bad command lines
// too, because main turns the parser's own exit codes into these.
constexpr const char* ExitStatuses =
    "Exit status:\n"
    "  0  success (for diff: all five files are there and agree)\n"
    "  1  diff: the files differ or one is missing;\n"
    "     import: the file has errors, and nothing was written;\n"
    "     demo: a nation file is already there (or cannot be made), and nothing was written\n"
    "  2  a wrong command line, or a file that cannot be read or written";

constexpr const char* DumpDetails =
    "Prints weapons 1 to 245 of OBPZ, or of the file --file names: a header row naming the\n"
    "fields, then for each weapon its number, its name and its eleven values. Names are\n"
    "UTF-8, each byte shown as its code page 437 glyph, so that import gives back every byte.\n";

constexpr const char* DiffDetails =
    "Names each missing file, then prints every field of weapons 1 to 245 on which the files\n"
    "disagree, with the value in each file. Nothing is written.\n";

constexpr const char* SyncDetails =
    "Writes the value the source file holds into the other files, for every field of weapons\n"
    "1 to 245 in which one of them holds another, and prints each change. No byte outside\n"
    "those fields is touched; missing files are left out with a note.\n";

constexpr const char* ImportDetails =
    "FILE is a table as dump writes it, CSV or JSON (a file beginning with '[' is JSON), '-'\n"
    "for standard input. It may give only some weapons, and a CSV header or a JSON object\n"
    "only some fields, but always the number. Every row is checked first: weapon numbers 1 to\n"
    "245, each once; names of at most 15 characters that code page 437 holds; values 0 to 255.\n"
    "Any error, named by its line and field, means nothing is written. Otherwise each field\n"
    "that differs is written into all five files as the editor writes an edit, and printed.\n";

// The names --file and --from accept; any other is refused during parsing, before a file is
// opened.
const std::vector<std::string> NationNames(table::NationFileNames.begin(),
                                           table::NationFileNames.end());

// Everything the command line says.
struct Request {
  // The parser writes only the fields whose options were given, so these initial values are the
  // defaults. The help texts of the options state them again and have to change with them.
  std::string directory = ".";
  std::string format = "csv";
  std::string file = "OBPZ";
  std::string from = "OBPZ";
  std::string importFile;
  bool dryRun = false;
  std::string demoDirectory;
};

// The subcommands, each set when it was the one given.
struct Subcommands {
  // The parser's app owns these objects, so the pointers hold only while the app in main lives.
  // Each converts to true once its subcommand was parsed, which is what the tests of
  // *commands.dump and the others read.
  CLI::App* dump;
  CLI::App* diff;
  CLI::App* sync;
  CLI::App* import;
  CLI::App* demo;
};

// A path or name from the command line shown in a message, control characters as '?'.
std::string shown(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // The cast keeps UTF-8 names whole: where char is signed, the byte 0xC3 is -61, which is below
    // 32 and would turn into '?'.
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return out;
}

CLI::App* addSubcommand(CLI::App& app, const char* name, const char* summary, const char* details) {
  CLI::App* command = app.add_subcommand(name, summary);
  // The details end in a newline, so the one added here makes a blank line before the exit
  // statuses.
  command->footer(std::string(details) + "\n" + ExitStatuses);
  return command;
}

void addDirectory(CLI::App& command, Request& request) {
  command.add_option("DIR", request.directory,
                     "the game directory with the nation files (default: the current one)");
}

void addDump(CLI::App& dump, Request& request) {
  // The check fails the parse for any other word, which lets runOnDirectory take everything that
  // is not json as CSV.
  dump.add_option("--format", request.format, "csv (the default) or json")
      ->check(CLI::IsMember({"csv", "json"}));
  dump.add_option("--file", request.file, "the nation file to read (default: OBPZ)")
      ->check(CLI::IsMember(NationNames));
  addDirectory(dump, request);
}

void addSync(CLI::App& sync, Request& request) {
  sync.add_option("--from", request.from, "the file to take the fields from (default: OBPZ)")
      ->check(CLI::IsMember(NationNames));
  sync.add_flag("--dry-run", request.dryRun, "print the changes but write nothing");
  addDirectory(sync, request);
}

void addImport(CLI::App& import, Request& request) {
  import.add_option("FILE", request.importFile, "the CSV or JSON file, or - for standard input")
      ->required();
  import.add_flag("--dry-run", request.dryRun, "check and print the changes but write nothing");
  // Positional arguments are filled in the order they are added, so DIR comes after FILE: in
  // "import t.csv game" the file is t.csv and the directory is game.
  addDirectory(import, request);
}

Subcommands addSubcommands(CLI::App& app, Request& request) {
  // The braces are evaluated from left to right and fill the fields in order, so this list must
  // follow the order of Subcommands. Two entries swapped would run one command under the other's
  // name.
  Subcommands commands{
      addSubcommand(app, "dump", "Print the weapon table of a nation file as CSV or JSON",
                    DumpDetails),
      addSubcommand(app, "diff", "Compare the weapon tables of the five nation files", DiffDetails),
      addSubcommand(app, "sync", "Make the other nation files agree with one", SyncDetails),
      addSubcommand(app, "import", "Check a weapon table file and write what differs",
                    ImportDetails),
      addSubcommand(app, "demo", "Write five made-up nation files into a directory", ""),
  };
  addDump(*commands.dump, request);
  addDirectory(*commands.diff, request);
  addSync(*commands.sync, request);
  addImport(*commands.import, request);
  // Required and kept apart from directory, whose default is the current one, so demo writes
  // nowhere that was not named.
  commands.demo->add_option("DIR", request.demoDirectory, "the directory, made if needed")
      ->required();
  return commands;
}

// Every message of the command line begins with the program's name and points to the help of
// the subcommand it is about.
std::string failureMessage(const CLI::App* app, const CLI::Error& error) {
  std::string help = "weapon-table";
  // Without arguments, get_subcommands gives those parsed and not all that exist: a wrong option
  // after sync leads to "weapon-table sync --help".
  for (const CLI::App* command : app->get_subcommands()) help += " " + command->get_name();
  std::vector<std::string> unused = app->remaining();
  // With no subcommand recognised, the first leftover argument tells more than the parser's text:
  // "dmp" becomes unknown subcommand 'dmp', and "--foo" unknown option '--foo'. With nothing left
  // over, or inside a subcommand, the parser's text is used.
  std::string what =
      app->get_subcommands().empty() && !unused.empty()
          ? (unused.front().starts_with('-') ? "unknown option '" : "unknown subcommand '") +
                shown(unused.front()) + "'"
          : error.what();
  return "weapon-table: " + what + "\nRun '" + help + " --help' for more information.\n";
}

// The text of the file to import, read before the tool moves into the game directory, since a
// relative path is meant from where the tool was started.
std::optional<std::string> readImportFile(const std::string& path) {
  // An empty input still gives a string, an empty one; only nullopt means failure, and then the
  // message has been printed already.
  if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  std::error_code failure;
  // Opening a directory as a stream can succeed on Linux and fail only on reading, so it is ruled
  // out first. With the error code passed, a missing path gives false instead of an exception and
  // goes on to the open below.
  if (std::filesystem::is_directory(path, failure)) {
    std::cerr << "weapon-table: " << shown(path) << ": is a directory\n";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(file), {});
  if (!file.is_open() || file.bad()) {
    std::cerr << "weapon-table: " << shown(path) << ": " << strerror(errno) << '\n';
    return std::nullopt;
  }
  return text;
}

// The nation files are opened by their bare names, so the tool works from inside the directory.
bool enterDirectory(const std::string& directory) {
  std::error_code failure;
  if (!std::filesystem::is_directory(directory, failure)) {
    std::cerr << "weapon-table: " << shown(directory) << ": not a directory\n";
    return false;
  }
  // This can still fail for a directory that exists, for example one without search permission. It
  // moves the whole process, so every relative path used afterwards starts from the new place.
  if (chdir(directory.c_str()) != 0) {
    std::cerr << "weapon-table: " << shown(directory) << ": " << strerror(errno) << '\n';
    return false;
  }
  return true;
}

int runDemo(const std::string& directory) {
  std::string error;
  if (!table::writeDemoGame(directory, error)) {
    std::cerr << "weapon-table: " << shown(error) << '\n';
    // A demo that cannot be written counts as refused, not as failed, in line with the exit
    // statuses in the help.
    return table::ExitRefused;
  }
  std::cout << "Wrote the demo nation files into " << shown(directory) << '\n';
  return table::ExitSuccess;
}

// Runs the subcommand that was given on the files of the game directory.
int runOnDirectory(const Subcommands& commands, const Request& request) {
  std::optional<std::string> importText;
  // The assignment happens only for import, and its result is tested for holding a text, so an
  // empty file passes here. It has to stay ahead of enterDirectory.
  if (*commands.import && !(importText = readImportFile(request.importFile))) {
    return table::ExitFailure;
  }
  if (!enterDirectory(request.directory)) return table::ExitFailure;
  platform::NationFileAccess files;
  // Holds the address of files, which must therefore live until the command returns.
  table::WriteOptions writing{request.dryRun, &files};
  if (*commands.dump) {
    auto format = request.format == "json" ? table::TableFormat::Json : table::TableFormat::Csv;
    return table::runDump(request.file, format, std::cout, std::cerr);
  }
  if (*commands.diff) return table::runDiff(std::cout, std::cerr);
  if (*commands.sync) return table::runSync(request.from, writing, std::cout, std::cerr);
  // Only import is left here: the parser demands one subcommand, main has dealt with demo, and the
  // three others returned above. So importText holds a value, and it can be moved out.
  table::ImportSource source{shown(request.importFile), std::move(*importText)};
  return table::runImport(source, writing, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  CLI::App app(
      "weapon-table: shows, compares, repairs and changes the weapon table of the\n"
      "nation files OBPZ, OBBR, OBMA, OBJA and OBUS, as weapon-editor does.",
      "weapon-table");
  // The version macro has to be a string literal, since it is joined to the text before it at
  // compile time.
  app.set_version_flag("--version", "weapon-table " WEAPON_TABLE_VERSION);
  app.require_subcommand(1);
  app.footer(ExitStatuses);
  app.failure_message(failureMessage);
  // The options keep references to the fields of request and fill them during parse, so request
  // has to outlive the parsing.
  Subcommands commands = addSubcommands(app, request);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Requests for help or the version also arrive as a ParseError, and exit prints them and gives
    // 0. Any other code of the parser becomes ExitFailure, so a wrong command line is not mistaken
    // for a diff that found differences.
    return app.exit(error) == 0 ? table::ExitSuccess : table::ExitFailure;
  }
  // Handled apart because its directory may not exist yet, and enterDirectory would refuse it.
  if (*commands.demo) return runDemo(request.demoDirectory);
  return runOnDirectory(commands, request);
}
