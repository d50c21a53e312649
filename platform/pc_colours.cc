/*
 * Splits a PC attribute byte into a foreground (low four bits) and a background (high four bits)
 * and turns both into what a terminal of a given colour depth can show. The pair numbers are
 * computed from the same styles, so a host that defines each pair from the style of its attribute
 * gets matching colours.
 */
#include "platform/pc_colours.h"

#include <array>

namespace platform {

namespace {

// Blue and red trade places, bit 0 with bit 2, while green keeps bit 1: PC 3 (011) becomes 6
// (110).
constexpr std::array<short, 8> AnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

int foregroundOf(std::uint8_t attribute) {
  return attribute & 0x0F;
}
int backgroundOf(std::uint8_t attribute) {
  return attribute >> 4;
}

}  // namespace

short terminalColour(int pcColour) {
  return static_cast<short>(AnsiOfPc[pcColour & 7] + (pcColour & 8));
}

int vgaColour(int pcColour) {
  int level = (pcColour & 8) != 0 ? 0x55 : 0x00;
  int red = ((pcColour & 4) != 0 ? 0xAA : 0) + level;
  int green = ((pcColour & 2) != 0 ? 0xAA : 0) + level;
  int blue = ((pcColour & 1) != 0 ? 0xAA : 0) + level;
  // Dark yellow would be 0xAAAA00; the VGA halves its green, which gives brown.
  if ((pcColour & 7) == 6 && level == 0) green = 0x55;
  return red << 16 | green << 8 | blue;
}

TerminalStyle terminalStyle(std::uint8_t attribute, ColourDepth depth) {
  int foreground = foregroundOf(attribute);
  int background = backgroundOf(attribute);
  TerminalStyle style;
  switch (depth) {
    case ColourDepth::Direct:
      style.foreground = vgaColour(foreground);
      style.background = vgaColour(background);
      break;
    case ColourDepth::Sixteen:
      style.foreground = terminalColour(foreground);
      style.background = terminalColour(background);
      break;
    case ColourDepth::Eight:
      style.foreground = terminalColour(foreground & 7);
      style.background = terminalColour(background & 7);
      // Eight colours have no bright forms, so brightness moves into bold and blink: 0xF1 gives 4
      // on 7 with blink.
      style.bold = foreground >= 8;
      style.blink = background >= 8;
      break;
    case ColourDepth::Monochrome:
      style.bold = foreground >= 8;
      style.reverse = background != 0;
      break;
  }
  return style;
}

int colourPairCount(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Direct:
    case ColourDepth::Sixteen:
      return 256;
    case ColourDepth::Eight:
      return 64;
    case ColourDepth::Monochrome:
      break;
  }
  return 0;
}

// Pairs are numbered by background, then foreground with its bits flipped, so that the pair of
// light grey (7) on black (0) comes out as 0.
short colourPair(std::uint8_t attribute, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Direct:
    case ColourDepth::Sixteen: {
      // Direct colour is numbered as sixteen colours, since 24-bit values would not fit a short.
      // For 0x1E the style is 11 on 4, so the pair is 4 * 16 + (11 ^ 7) = 76.
      TerminalStyle style = terminalStyle(attribute, ColourDepth::Sixteen);
      return static_cast<short>(style.background * 16 + (style.foreground ^ 7));
    }
    case ColourDepth::Eight: {
      TerminalStyle style = terminalStyle(attribute, depth);
      // Attributes that differ only in brightness share a pair, as 0x07 and 0x0F share pair 0; the
      // caller must add bold and blink itself.
      return static_cast<short>(style.background * 8 + (style.foreground ^ 7));
    }
    case ColourDepth::Monochrome:
      break;
  }
  return 0;
}

}  // namespace platform
