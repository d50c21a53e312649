#include "app/startup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "app/command_loop.h"
#include "check/file_check.h"
#include "console/attributes.h"
#include "console/key_poll.h"

namespace app {

namespace {

struct TitleLine {
  std::int16_t row;
  std::int16_t column;
  std::string_view text;
};

constexpr std::array<TitleLine, 6> TitleLines = {{
    {2, 22, "KESTRAVOLD WEAPON EDITOR"},
    {3, 30, "Version 1.0"},
    {4, 28, "weapon-editor project"},
    {5, 23, "Help: man weapon-editor, or weapon-editor --help"},
    {15, 23, "Make sure CAPS LOCK is off"},
    {20, 22, "(press any key to continue)"},
}};

constexpr std::string_view ReadOnlyNotice = "Read-only game: edits cannot be written to OBPZ";
constexpr std::string_view NoFilesNotice =
    "No nation files here (OBPZ, OBBR, OBMA, OBJA, OBUS): nothing to show or edit";

bool anyNationFileHere() {
  return std::any_of(platform::NationFileNames.begin(), platform::NationFileNames.end(),
                     [](const char* name) { return platform::regularFileExists(name); });
}

}  // namespace

void showTitleScreen(console::ConsoleScreen& screen) {
  screen.clearScreen();
  for (const TitleLine& line : TitleLines) {
    screen.placeCursor(line.row, line.column);
    screen.writeText(line.text);
    screen.writeNewline();
  }
}

void waitForAnyKey(platform::Keyboard& keyboard) {
  console::waitForKeyText(keyboard);
}

Step quitEditor(EditorState& state) {
  if (state.file) state.files.close(*state.file);
  state.file.reset();
  state.screen.clearScreen();
  return Step::Quit;
}

void openPrimaryFile(EditorState& state) {
  state.fileNotice.clear();
  state.file.reset();
  platform::FileResult<platform::NationFile> opened = state.files.open(PrimaryNationFile);
  if (opened) {
    state.file = std::move(*opened);
    return;
  }
  // A game copied from a CD, or whose files are write-protected, can still be looked at.
  opened = state.files.openForReading(PrimaryNationFile);
  if (opened) {
    state.file = std::move(*opened);
    state.fileNotice = ReadOnlyNotice;
  } else if (platform::regularFileExists(PrimaryNationFile)) {
    state.fileNotice = "OBPZ cannot be read (" + opened.error().text() + ")";
  } else if (!anyNationFileHere()) {
    state.fileNotice = NoFilesNotice;
  }
}

RunResult runEditor(platform::TextConsole& console, platform::Keyboard& keyboard) {
  platform::NationFileAccess files;
  EditorState state(console, keyboard, files);
  state.screen.syncCursor();
  state.screen.setColour(console::LightCyan, console::Black);
  showTitleScreen(state.screen);
  waitForAnyKey(keyboard);
  state.presentAtCheck = data::presentNationFiles();
  if (check::fileCheck(console, keyboard) == check::FileCheckResult::Quit) {
    return RunResult{0, true};
  }
  state.screen.syncCursor();
  state.screen.clearScreen();
  state.file.reset();
  openPrimaryFile(state);
  runCommandLoop(state, Step::ResetToFirstWeapon);
  return RunResult{};
}

}  // namespace app
