#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <map>
#include <string>

namespace platform {
namespace {

struct KnownByte {
  std::uint8_t byte;
  char32_t glyph;
  char ascii;
};

// Points from each part of the code page: pictures, ASCII, letters, shades, lines, blocks.
constexpr KnownByte KnownBytes[] = {
    {0, U' ', ' '},   {1, U'☺', '?'},   {7, U'•', '?'},        {13, U'♪', '?'},  {27, U'←', '?'},
    {32, U' ', ' '},  {65, U'A', 'A'},  {126, U'~', '~'},      {127, U'⌂', '?'}, {128, U'Ç', 'C'},
    {132, U'ä', 'a'}, {148, U'ö', 'o'}, {155, U'¢', '?'},      {165, U'Ñ', 'N'}, {176, U'░', '#'},
    {179, U'│', '|'}, {186, U'║', '|'}, {191, U'┐', '+'},      {196, U'─', '-'}, {197, U'┼', '+'},
    {201, U'╔', '+'}, {205, U'═', '-'}, {219, U'█', '#'},      {223, U'▀', '#'}, {224, U'α', '?'},
    {225, U'ß', '?'}, {254, U'■', '#'}, {255, U'\u00A0', ' '},
};

TEST(Cp437Test, KnownBytesHaveTheirGlyphAndStandIn) {
  for (const KnownByte& known : KnownBytes) {
    // Names the byte in a failure of either check below.
    SCOPED_TRACE(testing::Message() << "byte " << int{known.byte});
    EXPECT_EQ(cp437ToUnicode(known.byte), known.glyph);
    EXPECT_EQ(cp437ToAscii(known.byte), known.ascii);
  }
}

TEST(Cp437Test, EveryUniqueGlyphMapsBackToItsByte) {
  // Counts how many bytes share a glyph, as the way back can give only one of them. Bytes 0 and 32
  // both show U+0020, so neither is checked in the loop.
  std::map<char32_t, int> uses;
  for (int byte = 0; byte < 256; ++byte) ++uses[cp437ToUnicode(byte)];
  for (int byte = 1; byte < 256; ++byte) {
    char32_t glyph = cp437ToUnicode(byte);
    if (uses[glyph] > 1) continue;
    EXPECT_EQ(unicodeToCp437(glyph), std::optional<std::uint8_t>(byte)) << "byte " << byte;
  }
  // Of the two bytes that show a space, the way back has to choose 32, not 0.
  EXPECT_EQ(unicodeToCp437(U' '), std::optional<std::uint8_t>(32));
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
  // Controls, C0 and C1, are never glyphs; the others are simply not in the code page.
  for (char32_t character : {0x00, 0x09, 0x0D, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0x9F}) {
    // A control code must not be taken for the byte of the same number: U+001B has no byte, though
    // byte 27 exists and shows an arrow.
    EXPECT_EQ(unicodeToCp437(character), std::nullopt)
        << "U+" << std::hex << std::uint32_t{character};
  }
  // 0x110000 is one past the last Unicode code point.
  for (char32_t character : {U'€', U'Ą', U'ő', U'ж', U'中', U'😀', char32_t{0x110000}}) {
    EXPECT_EQ(unicodeToCp437(character), std::nullopt)
        << "U+" << std::hex << std::uint32_t{character};
  }
}

// Glyphs are sent to the terminal as they are, so one in the C0 or C1 range would be obeyed
// instead of shown.
TEST(Cp437Test, NoGlyphIsAControlCode) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = cp437ToUnicode(byte);
    EXPECT_GE(glyph, 0x20u) << "byte " << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph <= 0x9F) << "byte " << byte;
  }
}

TEST(Cp437Test, EveryGlyphTakesOneTerminalColumn) {
  // Copied into a string, because the next setlocale call may overwrite the text its result points
  // to.
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  // wcwidth goes by the LC_CTYPE locale, so the widths mean something only in a UTF-8 one.
  if (std::setlocale(LC_CTYPE, "C.utf8") == nullptr) GTEST_SKIP() << "no C.utf8 locale";
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437ToUnicode(byte))), 1) << "byte " << byte;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(Cp437Test, AsciiStandInsArePrintableAscii) {
  for (int byte = 0; byte < 256; ++byte) {
    char ascii = cp437ToAscii(byte);
    EXPECT_TRUE(ascii >= 32 && ascii <= 126) << "byte " << byte;
    if (byte >= 32 && byte <= 126) {
      EXPECT_EQ(ascii, byte);
    }
  }
}

}  // namespace
}  // namespace platform
