// weapon-editor: edits the weapon table of the five nation files in the game directory (the
// current directory, or the one named on the command line).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "host/terminal.h"
#include "platform/plain_text.h"
#include "platform/standard_descriptors.h"
#include "platform/text_console.h"

namespace {

constexpr const char* Usage = "usage: weapon-editor [DIR | --help | --version]\n";

constexpr const char* Help =
    "usage: weapon-editor [DIR | --help | --version]\n"
    "\n"
    "A full-screen editor for the weapon table of the nation files OBPZ, OBBR, OBMA,\n"
    "OBJA and OBUS in the game directory DIR (the current directory if none is\n"
    "given). It shows one weapon at a time from OBPZ, and every change is written at\n"
    "once into all five files.\n"
    "\n"
    "Keys on the weapon screen (lower case):\n"
    "  a to k, m   change the weapon's name or one of its values\n"
    "  n, l        next and last (previous) weapon\n"
    "  s           select a weapon by number\n"
    "  v           view the list of weapon names\n"
    "  q           quit\n"
    "At a prompt, Esc goes back to the weapon screen without changing anything.\n"
    "\n"
    "It needs a terminal of at least 80 columns and 25 rows.\n";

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

}  // namespace

int main(int argc, char** argv) {
  platform::openMissingStandardDescriptors();
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return printText(Help);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    return printText(std::string("weapon-editor ") + WEAPON_EDITOR_VERSION + "\n");
  }
  if (argc > 2) return refuseArgument(argv[2], "one argument at most; also given");
  // A directory whose name begins with "-" is given as ./-name.
  if (argc == 2 && argv[1][0] == '-') return refuseArgument(argv[1], "unknown argument");
  if (argc == 2 && !enterGameDirectory(argv[1])) return 2;
  platform::TextConsole console;
  std::string error;
  auto terminal = host::Terminal::open(console, error);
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
