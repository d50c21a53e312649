#pragma once

#include <string>

#include "app/editor_state.h"

namespace app {

// Carries out steps until one is Quit: each step is done here and names the next, so that no
// command is ever pending underneath another however long the run.
void runCommandLoop(EditorState& state, Step first);

// Runs the command of a key text on the weapon screen; a key without one changes nothing.
Step dispatchCommand(EditorState& state, const std::string& key);

// Waits for a command key and runs its command; gives the step the command chose.
Step awaitCommand(EditorState& state);

}  // namespace app
