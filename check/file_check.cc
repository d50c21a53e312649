#include "check/file_check.h"

#include <string>

#include "check/yes_no_key.h"
#include "console/attributes.h"
#include "console/console_screen.h"
#include "platform/nation_file.h"

namespace check {

namespace {

using console::Black;
using console::Blue;
using console::White;
using console::Yellow;

// Written after each missing name, and once more to end the list.
constexpr std::string_view NameGap = "  ";

constexpr std::string_view WarningBanner =
    "*****VORSICHT!****VORSICHT!****VORSICHT!****VORSICHT!****VORSICHT!*****";

constexpr std::array<std::string_view, 6> WarningText = {
    " ",
    "The listed files are not present in this directory.  You cannot        ",
    "perform editing operations on them.  Errors may occur in other editing ",
    "procedures.  Copy these files from your Kestravold CD into your",
    "Kestravold main directory on your hard drive.",
    " ",
};

constexpr std::string_view Question = "Enter 'y' to continue or 'n' to quit";

void writeLine(console::ConsoleScreen& screen, std::string_view text) {
  screen.writeText(text);
  screen.writeNewline();
}

// Writes the name of every missing file on one row; gives whether any was missing.
bool listMissingFiles(console::ConsoleScreen& screen) {
  bool missing = false;
  for (const char* name : CheckList) {
    if (platform::regularFileExists(name)) continue;
    missing = true;
    screen.writeText(name);
    screen.writeText(NameGap);
  }
  return missing;
}

// Ends the list's row, then the banner, the explanation and the question, each in its colour.
void showWarning(console::ConsoleScreen& screen) {
  writeLine(screen, NameGap);
  screen.setColour(Blue, White);
  writeLine(screen, WarningBanner);
  screen.setColour(White, Black);
  for (std::string_view line : WarningText) writeLine(screen, line);
  screen.setColour(Yellow, Black);
  writeLine(screen, Question);
}

}  // namespace

FileCheckResult fileCheck(platform::TextConsole& console, platform::Keyboard& keyboard) {
  console::ConsoleScreen screen(console);
  screen.syncCursor();
  screen.clearScreen();
  writeLine(screen, "CHECKING FOR FILES");
  writeLine(screen, "  ");
  if (!listMissingFiles(screen)) return FileCheckResult::Continue;
  showWarning(screen);
  YesNoAnswer answer = yesNoKey(keyboard);
  screen.syncCursor();
  return answer == YesNoAnswer::No ? FileCheckResult::Quit : FileCheckResult::Continue;
}

}  // namespace check
