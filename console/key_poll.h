#pragma once

#include <string>

#include "platform/keyboard.h"

namespace console {

// Takes the first waiting key without waiting and gives its key text: its character, or for a
// key without one the character whose code is its scan code (F1 gives 59, Alt+F10 113). The empty
// text when no key is waiting.
std::string pollKey(platform::Keyboard& keyboard);

// Whether a key text counts as no key: the empty text, or the lone zero character.
bool isEmptyKeyText(const std::string& keyText);

// Waits for the next key whose text is not empty and gives its text. The wait blocks in the
// operating system: it is pollKey called again and again, with the idle time spent asleep.
std::string waitForKeyText(platform::Keyboard& keyboard);

}  // namespace console
