#pragma once

#include <cstdint>

#include "platform/terminal_caps.h"

// PC text attributes in terminal colours. PC colour numbers are not ANSI numbers: PC 1 is blue,
// ANSI 1 is red. PC n (0 to 7) is ANSI 0, 4, 2, 6, 1, 5, 3, 7; PC n + 8 is the bright form.
namespace platform {

struct TerminalStyle {
  int foreground = 7;  // terminal colour number, or a 24-bit 0xRRGGBB value on direct colour
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const TerminalStyle&) const = default;
};

// The terminal colour (0 to 15) of a PC colour (0 to 15).
short terminalColour(int pcColour);

// The VGA palette's 24-bit value (0xRRGGBB) of a PC colour (0 to 15): levels 0x00 and 0xAA,
// 0x55 added for the bright forms, brown as 0xAA5500.
int vgaColour(int pcColour);

// How a PC attribute byte is shown at a colour depth.
TerminalStyle terminalStyle(std::uint8_t attribute, ColourDepth depth);

// The number of colour pairs a depth needs, and the pair of an attribute, for a host that draws
// through curses colour pairs. Pair 0, which a terminal cannot redefine, is light grey on black,
// the PC's blank attribute 0x07. Direct colour needs the pairs of 16 colours.
int colourPairCount(ColourDepth depth);
short colourPair(std::uint8_t attribute, ColourDepth depth);

}  // namespace platform
