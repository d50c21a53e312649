#pragma once

#include "app/editor_state.h"
#include "platform/nation_file.h"

namespace app {

// The file the editor shows its weapons from, and keeps open while it runs.
inline constexpr const char* PrimaryNationFile = "OBPZ";

// How a run ended.
struct RunResult {
  int status = 0;
  // The run ended at the start-up check, whose warning the user should still see afterwards.
  bool endedByFileCheck = false;
};

// Opens OBPZ as the editor's file with the editor's file operations, for reading and writing; when
// that is refused, for reading only, so that a write-protected game still shows its weapons. Sets
// the file notice to say that edits cannot be written to OBPZ, or that no nation file is here at
// all, and clears it when OBPZ opened for writing. Leaves the file slot empty when OBPZ cannot be
// opened at all.
void openPrimaryFile(EditorState& state);

// Runs the editor from the title screen to the end of the run.
RunResult runEditor(platform::TextConsole& console, platform::Keyboard& keyboard);

// Clears the screen and writes the title lines, leaving the cursor at row 21, column 0.
void showTitleScreen(console::ConsoleScreen& screen);

// Waits for any key that gives a key text, and consumes it.
void waitForAnyKey(platform::Keyboard& keyboard);

// Closes the open file and clears the screen; the run then ends with status 0.
Step quitEditor(EditorState& state);

}  // namespace app
