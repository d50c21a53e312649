#pragma once

#include <cstdint>

// PC text attributes in terminal colours. PC colour numbers are not ANSI numbers: PC 1 is blue,
// ANSI 1 is red. PC n (0 to 7) is ANSI 0, 4, 2, 6, 1, 5, 3, 7; PC n + 8 is the bright form.
namespace platform {

enum class ColourDepth {
  Monochrome,  // no colours: bright as bold, a coloured background as reverse video
  Eight,       // 8 colours: a bright foreground as bold, a bright background as blink
  Sixteen,     // 16 colours: the bright forms are terminal colours 8 to 15
};

struct TerminalStyle {
  short foreground = 7;  // terminal colour number
  short background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TerminalStyle&) const = default;
};

// The terminal colour (0 to 15) of a PC colour (0 to 15).
short terminalColour(int pcColour);

// How a PC attribute byte is shown at a colour depth.
TerminalStyle terminalStyle(std::uint8_t attribute, ColourDepth depth);

// The number of colour pairs a depth needs, and the pair of an attribute. Pair 0, which a
// terminal cannot redefine, is light grey on black, the PC's blank attribute 0x07.
int colourPairCount(ColourDepth depth);
short colourPair(std::uint8_t attribute, ColourDepth depth);

}  // namespace platform
