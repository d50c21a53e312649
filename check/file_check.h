#pragma once

#include "platform/keyboard.h"
#include "platform/nation_file.h"
#include "platform/text_console.h"

// The start-up check that the five nation files are in the working directory.
namespace check {

// The nation files in the order they are looked for and listed.
inline constexpr const auto& CheckList = platform::NationFileNames;

// How the check ended: the editor goes on, or the user chose to quit before anything was opened.
enum class FileCheckResult {
  Continue,  // all files present, or the user answered y or Ctrl+C
  Quit,      // the user answered n; the screen holds the list of missing files and the warning
};

// Clears the screen and looks for each nation file. Present is a regular file of that exact name
// or a symbolic link to one; anything else, or a failure to look, is missing. When a file is
// missing, lists the missing names, warns and asks y or n; reads no key when all are present.
// Draws through a screen state of its own that starts in 0x07, so the caller's colour is neither
// used nor changed; leaves its texts on the screen and the cursor after its last line.
FileCheckResult fileCheck(platform::TextConsole& console, platform::Keyboard& keyboard);

}  // namespace check
