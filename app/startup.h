#pragma once

#include <functional>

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

// Opens the file the weapons are shown from, for reading: OBPZ, or when OBPZ is missing the first
// present file of OBBR, OBMA, OBJA, OBUS, which the file notice then names. The notice says too
// that no nation file is here at all, or why OBPZ cannot be read (the file slot then empty).
void openPrimaryFile(EditorState& state);

// Locks every present file as an edit would, without writing: the read-only notice names every
// file that cannot take an edit, and why. Completes any change of the journal that a crash cut
// short, saying so on row 24.
void checkFilesForWriting(EditorState& state);

// Runs the editor from the title screen to the end of the run; `showScreen`, when given, shows
// the console at once (for a notice given while no key is waited for).
RunResult runEditor(platform::TextConsole& console, platform::Keyboard& keyboard,
                    std::function<void()> showScreen = {});

// Clears the screen and writes the title lines, leaving the cursor at row 21, column 0.
void showTitleScreen(console::ConsoleScreen& screen);

// Waits for any key that gives a key text, and consumes it.
void waitForAnyKey(platform::Keyboard& keyboard);

// Closes the open file and clears the screen; the run then ends with status 0.
Step quitEditor(EditorState& state);

}  // namespace app
