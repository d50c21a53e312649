/*
 * Checks the colour conversions against tables of expected values, then the pair numbering by
 * running through the 256 attribute bytes. The expectations do not stop a test, so one run reports
 * each colour or attribute that fails.
 */
#include "platform/pc_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(PcColours, PcNumbersBecomeAnsiNumbers) {
  // PC: black, blue, green, cyan, red, magenta, brown, light grey, then the bright forms.
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(terminalColour(pc), expected[pc]) << "PC " << pc;
}

TEST(PcColours, TheVgaPaletteInTwentyFourBits) {
  const int expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(vgaColour(pc), expected[pc]) << "PC " << pc;
}

TEST(PcColours, StylesOfTheEditorsAttributes) {
  struct Case {
    std::uint8_t attribute;
    ColourDepth depth;
    TerminalStyle style;
  };
  // The same attribute is listed at several depths to show where brightness goes: 0x0B has
  // foreground PC 11, which is 6 + 8 = 14 with sixteen colours but 6 with bold on eight. The
  // monochrome rows expect 7 and 0, the defaults of the style, because that depth sets no colours.
  const Case cases[] = {
      {0x0B, ColourDepth::Sixteen, {14, 0, false, false, false}},
      {0x0B, ColourDepth::Eight, {6, 0, true, false, false}},
      {0x07, ColourDepth::Sixteen, {7, 0, false, false, false}},
      {0xF1, ColourDepth::Sixteen, {4, 15, false, false, false}},
      {0xF1, ColourDepth::Eight, {4, 7, false, true, false}},
      {0x0E, ColourDepth::Eight, {3, 0, true, false, false}},
      {0x0F, ColourDepth::Monochrome, {7, 0, true, false, false}},
      {0xF1, ColourDepth::Monochrome, {7, 0, false, false, true}},
      {0x6E, ColourDepth::Direct, {0xFFFF55, 0xAA5500, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminalStyle(c.attribute, c.depth), c.style)
        << "attribute " << int(c.attribute) << " depth " << int(c.depth);
  }
}

TEST(PcColours, PairsAreDistinctInRangeAndLightGreyOnBlackIsPairZero) {
  for (ColourDepth depth : {ColourDepth::Eight, ColourDepth::Sixteen}) {
    std::set<short> pairs;
    for (int attribute = 0; attribute < 256; ++attribute) {
      short pair = colourPair(static_cast<std::uint8_t>(attribute), depth);
      EXPECT_GE(pair, 0);
      EXPECT_LT(pair, colourPairCount(depth));
      pairs.insert(pair);
    }
    // With the range checked above, a full count means no pair number is left unused. Sixteen
    // colours give each attribute its own pair; with eight, four attributes share one (256 / 64).
    EXPECT_EQ(static_cast<int>(pairs.size()), colourPairCount(depth));
    EXPECT_EQ(colourPair(0x07, depth), 0);
  }
}

}  // namespace
}  // namespace platform
