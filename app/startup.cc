/*
 * Takes the editor from the title screen through the checks of the files into the command loop.
 * runEditor builds one EditorState that the later steps share: checkFilesForWriting leaves what it
 * finds in readOnlyNotice and writeWarning, openPrimaryFile fills the file slot and fileNotice,
 * and the weapon screen picks one of these texts for row 24. A change cut short is completed or
 * rolled back before the file to show is opened, so the order of those two calls matters. A Quit
 * from the file check ends the run before either of them.
 */
#include "app/startup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "app/command_loop.h"
#include "app/edit_propagation.h"
#include "check/file_check.h"
#include "console/attributes.h"
#include "console/key_poll.h"
#include "data/recovery.h"

namespace app {

namespace {

// Row and column count from 0. The text is only a view, so it must point at storage that outlives
// the table, as a literal does.
struct TitleLine {
  std::int16_t row;
  std::int16_t column;
  std::string_view text;
};

constexpr std::array<TitleLine, 6> TitleLines = {{
    {2, 22, "KESTRAVOLD WEAPON EDITOR"},
    {3, 30, "Version " WEAPON_EDITOR_VERSION},
    {4, 28, "weapon-editor project"},
    {5, 23, "Help: weapon-editor --help"},
    {15, 23, "Make sure CAPS LOCK is off"},
    {20, 22, "(press any key to continue)"},
}};

constexpr std::string_view NoFilesNotice =
    "No nation files here (OBPZ, OBBR, OBMA, OBJA, OBUS): nothing to show or edit";

std::vector<int> presentNationFiles() {
  std::vector<int> present;
  for (int nation = 0; nation < data::NationCount; ++nation) {
    if (platform::regularFileExists(platform::NationFileNames[nation])) present.push_back(nation);
  }
  return present;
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
  // Closed through state.files, which opened it, and only then is the slot emptied.
  if (state.file) state.files.close(*state.file);
  state.file.reset();
  state.screen.clearScreen();
  return Step::Quit;
}

void openPrimaryFile(EditorState& state) {
  state.fileNotice.clear();
  // Emptied first, so that the branches that find no file to open leave none shown.
  state.file.reset();
  // Only read from: every write goes through the writer's own opens. A game copied from a CD, or
  // whose files are write-protected, can so still be looked at.
  platform::FileResult<platform::NationFile> opened = state.files.openForReading(PrimaryNationFile);
  if (opened) {
    state.file = std::move(*opened);
    return;
  }
  // A directory or a pipe of the name is no nation file: OBPZ is as good as missing then.
  platform::FileErrorKind kind = opened.error().kind;
  if (kind != platform::FileErrorKind::Missing && kind != platform::FileErrorKind::NotRegular) {
    state.fileNotice = "OBPZ cannot be read (" + opened.error().text() + ")";
    return;
  }
  // With OBPZ missing, the first present file of the others is shown, and named.
  for (const char* name : platform::NationFileNames) {
    opened = state.files.openForReading(name);
    if (!opened) continue;
    state.file = std::move(*opened);
    state.fileNotice = std::string("OBPZ is missing: showing ") + name;
    return;
  }
  state.fileNotice = NoFilesNotice;
}

void checkFilesForWriting(EditorState& state) {
  data::LockedGame game = lockForEdit(state);
  // An abandoned attempt leaves readOnlyNotice and writeWarning as they were.
  if (game.abandoned) return;
  state.readOnlyNotice = readOnlyNoticeText(game.refused);
  std::vector<data::Completion> completed =
      data::completeUnfinished(game, state.journal, state.files);
  // Closed only now, because completeUnfinished works on the files this game still holds.
  for (data::HeldNationFile& each : game.files) state.files.close(each.file);
  if (!completed.empty()) state.writeWarning = completionNotice(completed);
}

RunResult runEditor(platform::TextConsole& console, platform::Keyboard& keyboard,
                    std::function<void()> showScreen) {
  platform::NationFileAccess files;
  EditorState state(console, keyboard, files);
  state.showScreen = std::move(showScreen);
  state.screen.syncCursor();
  state.screen.setColour(console::LightCyan, console::Black);
  showTitleScreen(state.screen);
  waitForAnyKey(keyboard);
  state.presentAtCheck = presentNationFiles();
  if (check::fileCheck(console, keyboard) == check::FileCheckResult::Quit) {
    return RunResult{0, true};
  }
  // fileCheck was given the console itself, not state.screen, so the screen takes up the cursor
  // again before it writes.
  state.screen.syncCursor();
  state.screen.clearScreen();
  state.file.reset();
  checkFilesForWriting(state);
  openPrimaryFile(state);
  runCommandLoop(state, Step::ResetToFirstWeapon);
  return RunResult{};
}

}  // namespace app
