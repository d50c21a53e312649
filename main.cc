// weapon-editor: edits the weapon table of the five nation files in the current directory.

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "host/terminal.h"
#include "platform/console_text.h"
#include "platform/text_console.h"

namespace {

constexpr const char* Usage = "usage: weapon-editor [--help | --version]\n";

constexpr const char* Help =
    "usage: weapon-editor [--help | --version]\n"
    "\n"
    "A full-screen editor for the weapon table of the nation files OBPZ, OBBR, OBMA,\n"
    "OBJA and OBUS. Start it in the game's directory: it shows one weapon at a time\n"
    "from OBPZ, and every change is written at once into all five files.\n"
    "\n"
    "Keys on the weapon screen (lower case):\n"
    "  a to k, m   change the weapon's name or one of its values\n"
    "  n, l        next and last (previous) weapon\n"
    "  s           select a weapon by number\n"
    "  v           view the list of weapon names\n"
    "  q           quit\n"
    "\n"
    "It needs a terminal of at least 80 columns and 25 rows.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Help, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("weapon-editor %s\n", WEAPON_EDITOR_VERSION);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "weapon-editor: unknown argument '%s'\n%s",
                 platform::printableText(argv[1]).c_str(), Usage);
    return 2;
  }
  platform::TextConsole console;
  std::string error;
  auto terminal = host::Terminal::open(console, error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  app::RunResult result = app::runEditor(console, *terminal);
  bool utf8 = terminal->utf8();
  terminal.reset();
  // The check's list of missing files is needed after the program has left the terminal's
  // alternate screen, so it is written again on the normal screen.
  if (result.endedByFileCheck) std::fputs(platform::consoleText(console, utf8).c_str(), stdout);
  return result.status;
}
