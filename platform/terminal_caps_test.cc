#include "platform/terminal_caps.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace platform {
namespace {

struct ExpansionCase {
  const char* capability;
  int first;
  int second;
  const char* expanded;
};

void expectExpansions(const std::vector<ExpansionCase>& cases) {
  for (const ExpansionCase& c : cases) {
    EXPECT_EQ(expandCapability(c.capability, c.first, c.second), c.expanded) << c.capability;
  }
}

TEST(TerminalCaps, ExpandsParameterStrings) {
  expectExpansions({
      {"\x1b[%i%p1%d;%p2%dH", 24, 79, "\x1b[25;80H"},
      {"\x1b[%p2%d;%p1%dR", 3, 4, "\x1b[4;3R"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 5, 0, "\x1b[35m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 13, 0, "\x1b[95m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 200, 0,
       "\x1b[38;5;200m"},
      {"\x1b[%?%p1%{8}%<%t%p1%'('%+%e%p1%{92}%+%;%dm", 9, 0, "\x1b[101m"},
      {"\x1b[38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%dm", 0xAA5500, 0,
       "\x1b[38:2::170:85:0m"},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", 1, 2, "\x1b=!\""},
      {"%p1%02d|%p2%3d|%%", 7, 8, "07|  8|%"},
      {"%?%p1%t%?%p2%tboth%eone%;%enone%;", 1, 0, "one"},
      {"%?%p1%t%?%p2%tboth%eone%;%enone%;", 0, 1, "none"},
  });
}

// Hostile strings: arithmetic wraps as 32-bit integers do, division by zero and INT_MIN / -1
// give a number, an over-wide field is left out, and nothing grows without bound.
TEST(TerminalCaps, ExpandingIsTotal) {
  constexpr int Max = std::numeric_limits<int>::max();
  constexpr int Min = std::numeric_limits<int>::min();
  expectExpansions({
      {"%p1%p2%/%d", Min, -1, "-2147483648"},
      {"%p1%p2%m%d", Min, -1, "0"},
      {"%p1%{0}%/%d|%p1%{0}%m%d", 5, 0, "0|0"},
      {"%p1%{1}%+%d", Max, 0, "-2147483648"},
      {"%p1%p1%*%d", Max, 0, "1"},
      {"%p1%{1}%-%d", Min, 0, "2147483647"},
      {"%i%p1%d,%p2%d", Max, Max, "-2147483648,-2147483648"},
      {"%{99999999999}%d", 0, 0, "1215752191"},
      {"%{12x}%d", 0, 0, "0"},
      {"a%99999999999999999999db", 1, 0, "ab"},
      {"%033d", 1, 0, ""},
      {"%p1%032d", 1, 0, "00000000000000000000000000000001"},
      {"%p1%-2147483648d", 1, 0, "2147483648d"},  // no flags: a minus, then text
      {"%", 1, 0, ""},
      {"%p", 1, 0, ""},
      {"%{", 1, 0, ""},
      {"%?%t%e", 1, 0, ""},
      {"%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d", 1, 2, "000000000000000000"},
  });
}

TEST(TerminalCaps, PreparedStringsGiveWhatExpandingGives) {
  TerminalCaps caps = xtermProfile(true);
  PreparedCaps prepared = prepareCaps(caps);
  const NumberedString& cup = prepared.prepared().cursorAddress;
  ASSERT_TRUE(cup.usable);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      std::string built;
      appendNumbered(cup, row, column, built);
      ASSERT_EQ(built, expandCapability(caps.cursorAddress, row, column));
      ASSERT_EQ(numberedLength(cup, row, column), built.size());
    }
  }
  std::string column;
  appendNumbered(prepared.prepared().columnAddress, 41, 0, column);
  EXPECT_EQ(column, "\x1b[42G");
  // Swapped parameters and numbers in the text around them come apart as well.
  caps.cursorAddress = "\x1b[9;%p2%d;%p1%dX";
  const NumberedString swappedCup = prepareCaps(caps).prepared().cursorAddress;
  std::string swapped;
  appendNumbered(swappedCup, 3, 70, swapped);
  EXPECT_TRUE(swappedCup.usable);
  EXPECT_EQ(swapped, "\x1b[9;70;3X");
  EXPECT_EQ(numberedLength(swappedCup, 3, 70), swapped.size());
  // A string of character codes is not numbers: it stays to be expanded.
  caps.cursorAddress = "\x1b=%p1%' '%+%c%p2%' '%+%c";
  EXPECT_FALSE(prepareCaps(caps).prepared().cursorAddress.usable);
}

TEST(TerminalCaps, TheBuiltInProfileHasSixteenColoursAndLineDrawing) {
  TerminalCaps caps = xtermProfile(false);
  PreparedCaps ready = prepareCaps(caps);
  const PreparedStrings& prepared = ready.prepared();
  EXPECT_EQ(caps.depth, ColourDepth::Sixteen);
  EXPECT_EQ(prepared.foreground[1], "\x1b[34m");   // PC blue is ANSI 4
  EXPECT_EQ(prepared.foreground[14], "\x1b[93m");  // bright cyan: ANSI 11
  EXPECT_EQ(prepared.background[15], "\x1b[107m");
  EXPECT_EQ(caps.alternateGlyph[0xC4], 'q');
  EXPECT_EQ(caps.alternateGlyph[0xC9], 'l');  // a double corner as the single one
  EXPECT_EQ(caps.alternateGlyph['A'], 0);
  EXPECT_EQ(prepared.insertOne, "\x1b[1@");
  EXPECT_TRUE(prepared.attributesOffExitsCharset);
}

TEST(TerminalCaps, AlternateGlyphsOnlyWhereAcscOffersThem) {
  TerminalCaps caps;
  mapAlternateGlyphs(caps, "qRxSj");  // q as R, x as S, j cut short
  EXPECT_EQ(caps.alternateGlyph[0xC4], 'R');
  EXPECT_EQ(caps.alternateGlyph[0xB3], 'S');
  EXPECT_EQ(caps.alternateGlyph[0xD9], 0);
  EXPECT_EQ(lineDrawingOf(0xD9), 'j');
  EXPECT_EQ(lineDrawingOf(0xDB), 0);  // the full block has none
}

}  // namespace
}  // namespace platform
