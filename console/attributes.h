#pragma once

#include <cstdint>

// The PC colours the editor writes in, as ConsoleScreen::setColour takes them (0 to 15; 8 to 15
// are the bright forms): light cyan on black for its screens, blue on white for warnings.
namespace console {

inline constexpr std::int16_t Black = 0;
inline constexpr std::int16_t Blue = 1;
inline constexpr std::int16_t LightCyan = 11;
inline constexpr std::int16_t Yellow = 14;
inline constexpr std::int16_t White = 15;

}  // namespace console
