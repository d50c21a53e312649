#pragma once

#include <cstdint>

// The PC colours the editor writes in, as setColour takes them (0 to 15; 8 to 15 are the bright
// forms), and the pairs it writes its screens in.
namespace console {

inline constexpr std::int16_t Black = 0;
inline constexpr std::int16_t Blue = 1;
inline constexpr std::int16_t LightCyan = 11;
inline constexpr std::int16_t Yellow = 14;
inline constexpr std::int16_t White = 15;

// A foreground and a background colour.
struct ColourPair {
  std::int16_t foreground;
  std::int16_t background;
};

// The title and the weapon screen.
inline constexpr ColourPair EditorColours = {LightCyan, Black};
// The warning banner of the file check and the warnings on row 24 of the weapon screen.
inline constexpr ColourPair WarningColours = {Blue, White};

}  // namespace console
