#pragma once

#include <vector>

#include "platform/text_console.h"

namespace render_testing {

// The screens the editor shows on the demo nation files, one per wait for a key: the title, the
// weapon screen, steps with n and l, a weapon list and a field edit.
std::vector<platform::TextConsole> editorScreens();

// The index in editorScreens() of the weapon screen, and of the one after an n step from it.
inline constexpr int WeaponScreenIndex = 1;
inline constexpr int NextStepIndex = 2;

}  // namespace render_testing
