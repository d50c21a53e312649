// weapon-editor: edits the weapon table of the five nation files in the game directory (the
// current directory, or the one named on the command line).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/startup.h"
#include "platform/plain_text.h"
#include "platform/standard_descriptors.h"
#include "platform/text_console.h"
#include "platform/uncaught_exception.h"

// The host the editor runs in: the Windows console, or a terminal. The Windows console host has
// options of its own: how frames are drawn.
#ifdef _WIN32
#include "wincon/console_host.h"
using EditorHost = wincon::ConsoleHost;
#else
#include "host/terminal.h"
#include "host/terminal_guard.h"
using EditorHost = host::Terminal;
#endif

namespace {

// The help is at most 23 lines, so that its first is still on a 25-row screen after it: what the
// editor does, the options (some the host's own), the keys and the rest, the usage and the
// last lines for each host.
constexpr const char* HelpIntro =
    "Edits the weapon table of the nation files OBPZ, OBBR, OBMA, OBJA and OBUS in\n"
    "the game directory DIR (default: the current one), one weapon at a time; every\n"
    "change is written at once into all five files (no save command, no undo).\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n";

constexpr const char* HelpKeys =
    "Keys on the weapon screen (lower case; others, arrows and Ctrl+Z, do nothing):\n"
    "  a           change the name (up to 15 characters)\n"
    "  b to k, m   change a value: -32767 to 32767, stored as one byte (above 255\n"
    "              as 255, below 0 wrapped around: -1 as 255)\n"
    "  n, l        next and last (previous) weapon\n"
    "  s           select a weapon by number (1 to 245)\n"
    "  v           list the names, 22 a page: s at a page's end selects a weapon,\n"
    "              any other key turns the page\n"
    "  q           quit\n"
    "At a prompt Enter takes the line, Esc goes back changing nothing, Ctrl+C ends\n"
    "the program writing nothing. When nation files are missing, y or Ctrl+C goes\n";

#ifdef _WIN32
constexpr const char* Usage =
    "usage: weapon-editor [-h | --help | --version] [--vt | --no-vt] [--] [DIR]\n";

constexpr const char* HelpOptions =
    "  --vt, --no-vt  VT sequences or cells (VT is the default in Windows Terminal)\n"
    "  --          what follows is DIR, even if it begins with '-'\n";

constexpr const char* HelpEnd =
    "on with those there, n quits. The console window needs 80 columns and 25 rows.\n"
    "Exit status: 0 after q (or n at the file check), 1 when the console cannot be\n"
    "used, 2 for a wrong command line or a DIR that cannot be entered.\n"
    "Manual: weapon-editor.txt, beside the program in its zip.\n";

using HostOptions = wincon::Drawing;

// Takes an option of the host into `options`; false when the argument is none.
bool takeHostOption(const char* argument, HostOptions& options) {
  if (std::strcmp(argument, "--vt") == 0) {
    options = wincon::Drawing::Vt;
  } else if (std::strcmp(argument, "--no-vt") == 0) {
    options = wincon::Drawing::Cells;
  } else {
    return false;
  }
  return true;
}

std::unique_ptr<EditorHost> openHost(platform::TextConsole& console, HostOptions options,
                                     std::string& error) {
  return EditorHost::open(console, options, error);
}
#else
constexpr const char* Usage = "usage: weapon-editor [-h | --help | --version] [--] [DIR]\n";

constexpr const char* HelpOptions =
    "  --          what follows is DIR, even if it begins with '-'\n"
    "\n";

constexpr const char* HelpEnd =
    "on with those there, n quits. The terminal needs 80 columns and 25 rows.\n"
    "Exit status: 0 after q (or n at the file check), 1 when the terminal cannot be\n"
    "used, 2 for a wrong command line or a DIR that cannot be entered.\n"
    "Manual: man weapon-editor (once installed), or README.md in the sources.\n";

// The terminal host has no options.
struct HostOptions {};

bool takeHostOption(const char*, HostOptions&) {
  return false;
}

std::unique_ptr<EditorHost> openHost(platform::TextConsole& console, HostOptions,
                                     std::string& error) {
  return EditorHost::open(console, error);
}
#endif

// An argument that is no option of the editor, or one too many: ends the run with status 2.
int refuseArgument(const char* argument, const char* what) {
  std::fprintf(stderr, "weapon-editor: %s '%s'\n%s", what,
               platform::printableText(argument).c_str(), Usage);
  return 2;
}

// Writes text to standard output; status 0, or 1 with a message when it did not all go out
// (a full disk, a closed descriptor), so that a script never takes a cut text for the whole.
int printText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "weapon-editor: cannot write the output: %s\n", std::strerror(errno));
  return 1;
}

// Makes the game directory the working directory, so that the editor runs as if started there;
// false, after a message naming it, when it is not a directory that can be entered.
bool enterGameDirectory(const char* directory) {
  if (chdir(directory) == 0) return true;
  std::fprintf(stderr, "weapon-editor: cannot open the game directory '%s': %s\n",
               platform::printableText(directory).c_str(), std::strerror(errno));
  return false;
}

// What the command line asks for: help, the version, or a run on a game directory.
enum class Action { Edit, Help, Version, Refused };

struct Request {
  Action action = Action::Edit;
  const char* directory = nullptr;
  HostOptions hostOptions{};
  int status = 0;  // the status of a refused command line
};

// Reads the command line as GNU programs do: options first, "--" ends them, and a lone "-" is
// a name. At most one argument, the "--" and the host's options aside, is taken; of the host's
// options the last counts.
Request readArguments(int argc, char** argv) {
  Request request;
  bool options = true;
  int taken = 0;
  for (int index = 1; index < argc; ++index) {
    const char* argument = argv[index];
    if (options && std::strcmp(argument, "--") == 0) {
      options = false;
      continue;
    }
    if (options && takeHostOption(argument, request.hostOptions)) continue;
    if (++taken > 1) {
      request.status = refuseArgument(argument, "one argument at most; also given");
      request.action = Action::Refused;
      return request;
    }
    bool option = options && argument[0] == '-' && argument[1] != '\0';
    if (!option) {
      request.directory = argument;
    } else if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
      request.action = Action::Help;
    } else if (std::strcmp(argument, "--version") == 0) {
      request.action = Action::Version;
    } else {
      request.status = refuseArgument(argument, "unknown argument");
      request.action = Action::Refused;
      return request;
    }
  }
  return request;
}

}  // namespace

#ifdef __GLIBCXX__
// The handler libstdc++ calls for an exception that nothing catches. Its own one names the
// exception's type through the C++ name demangler, whose 50 KiB of code and relocated tables
// every start of the editor would map; this one, defined here, takes its place in the link. The
// terminal is restored first, so that the message is left on the user's screen, not on the
// editor's, which the restore clears.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
#ifndef _WIN32
  host::terminal_guard::restoreNow();
#endif
  platform::endOnUncaughtException("weapon-editor");
}
}  // namespace __gnu_cxx
#endif

int main(int argc, char** argv) {
  platform::openMissingStandardDescriptors();
  Request request = readArguments(argc, argv);
  if (request.action == Action::Refused) return request.status;
  if (request.action == Action::Help)
    return printText(Usage + std::string(HelpIntro) + HelpOptions + HelpKeys + HelpEnd);
  if (request.action == Action::Version) {
    return printText(std::string("weapon-editor ") + WEAPON_EDITOR_VERSION + "\n");
  }
  if (request.directory != nullptr && !enterGameDirectory(request.directory)) return 2;
  platform::TextConsole console;
  std::string error;
  auto terminal = openHost(console, request.hostOptions, error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  app::RunResult result = app::runEditor(console, *terminal, [&] { terminal->present(); });
  bool utf8 = terminal->utf8();
  terminal.reset();
  // The check's list of missing files is needed after the program has left the terminal's
  // alternate screen, so it is written again on the normal screen.
  if (result.endedByFileCheck && printText(platform::consoleText(console, utf8)) != 0) return 1;
  return result.status;
}
