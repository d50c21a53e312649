#pragma once

#include <array>
#include <optional>
#include <string>

#include "e2e/launch.h"

// What the programs do while they wait for a key: every wait of the editor on both sizes of
// nation files, hexedit at its screen and the floor, all waiting side by side over one window.
namespace bench {

inline constexpr e2e::Milliseconds IdleTime{10000};

// The waits of the editor.
enum class Wait { Title, WeaponScreen, ListPause, FileCheck, LineInput };
inline constexpr std::array<Wait, 5> EditorWaits = {
    Wait::Title, Wait::WeaponScreen, Wait::ListPause, Wait::FileCheck, Wait::LineInput};
const char* waitName(Wait wait);

// What a process did over the window.
struct IdleFigure {
  long ticks = -1;         // user and system CPU time, clock ticks
  long long wakeUps = -1;  // context switches
  long long bytes = -1;    // output
};

struct IdleFigures {
  std::array<IdleFigure, EditorWaits.size()> small;  // by wait, 7 KB nation files
  std::array<IdleFigure, EditorWaits.size()> large;  // by wait, 100 MB nation files
  IdleFigure hexedit;
  IdleFigure floor;
};

// Nothing if a program did not reach its wait. An empty hexedit path leaves its figure out.
std::optional<IdleFigures> measureIdle(const std::string& editor, const std::string& hexedit,
                                       const std::string& echo);

}  // namespace bench
