// Terminal strings, C1 controls and typed glyphs: what a terminal may send besides keys, and
// characters that share a code with a control key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/input_locale.h"
#include "platform/key_decoder.h"
#include "platform/key_decoder_test_rows.h"

namespace platform {
namespace {

using namespace key_decoder_test;

// Every letter and digit, and the commands of the weapon screen among them: the content that
// must never come out of a string as keys.
const std::string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789;:/?=q";

// Each string form, as 7-bit introducer and terminator, ending with 'x' after the string.
std::vector<std::string> stringsAround(const std::string& content) {
  std::vector<std::string> rows;
  for (std::string introducer : {"\\E]", "\\EP", "\\E_", "\\E^", "\\EX", "\\E\\E]"}) {
    for (std::string terminator : {"\\E\\", "\x07", "\xc2\x9c"}) {
      rows.push_back(introducer + content + terminator + "x");
    }
  }
  for (std::string introducer : {"\xc2\x9d", "\xc2\x90", "\xc2\x9f", "\xc2\x9e", "\xc2\x98", "\x9d",
                                 "\x90", "\x9f", "\x9e", "\x98"}) {
    rows.push_back(introducer + content + "\xc2\x9c" + "x");
    rows.push_back(introducer + content + "\\E\\x");
  }
  return rows;
}

TEST(KeyDecoderStringsTest, NoLetterInsideAStringBecomesAKey) {
  for (const std::string& content :
       {Letters, std::string("0;gq"), std::string("1$r0;1m"), std::string("11;rgb:0000/0000/0000"),
        std::string("52;c;cXVpdA=="), std::string("0;\xe2\x9c\x93 q \xc3\xbc"),  // UTF-8 text
        std::string(""), std::string(100000, 'q')}) {
    for (const std::string& row : stringsAround(content)) {
      EXPECT_EQ(decode(row), Keys{ch('x')}) << row.substr(0, 60);
    }
  }
}

TEST(KeyDecoderStringsTest, StringsEndOnlyAtTheirTerminator) {
  expectCases({
      {"\\E]0;q\x18x", {ch('x')}},             // CAN cancels the string
      {"\\E]0;q\x1ax", {ch('x')}},             // and so does SUB
      {"\\E]0;q\\E[Ax", {scan(72), ch('x')}},  // an ESC that is no ST cuts the string off
      {"\\EPq\rq\x9cq\\E\\x", {ch('x')}},      // a raw 0x9C is part of UTF-8 text, not ST
      {"\\E]\xc2q\x9cq\\E\\x", {ch('x')}},     // nor is 0x9C away from 0xC2
  });
}

TEST(KeyDecoderStringsTest, AnIntroducerAloneIsItsAltKey) {
  expectCases({
      {"\\E]", {scan(27)}},
      {"\\EP", {scan(25)}},
      {"\\EX", {scan(45)}},
      {"\\E]\\EP", {scan(27), scan(25)}},
      {"\\EP\\E\\E", {scan(25), scan(1)}},
      {"\\E]\\E", {scan(27)}},
      {"\\E]\\E\\", {}},  // an empty string with its ST
      {"\\E]0", {}},      // a string cut short by the escape wait is dropped
      {"\\E]0;q\\E", {}},
      {"\xc2\x9d", {}},  // a C1 introducer has no Alt key of its own
      {"\\E\\E]", {}},
  });
}

TEST(KeyDecoderStringsTest, C1ControlsActAsTheir7BitForms) {
  expectCases({
      {"\xc2\x9b"
       "1;5q"
       "x",
       {ch('x')}},  // C1 CSI: an unknown sequence, dropped whole
      {"\xc2\x9b"
       "A",
       {scan(72)}},
      {"\xc2\x9b"
       "1;5A",
       {scan(141)}},
      {"\xc2\x8f"
       "P",
       {scan(59)}},
      {"\x9b"
       "A\x8f"
       "Q",
       {scan(72), scan(60)}},  // raw C1 bytes
      {"\\E\xc2\x9b"
       "B",
       {scan(80)}},
      {"\xc2\x85\xc2\x9c\x84\x9cx", {ch('x')}},  // other C1 controls are dropped
      {"\xc2\x9b", {}},
      {"\xc2\x8f", {}},
  });
}

TEST(KeyDecoderStringsTest, Latin1C1Controls) {
  DecoderSettings settings{.utf8 = false, .upperHalf = latin1UpperHalf()};
  expectCases({{"\x9d"
                "0;q\x9cx",
                {ch('x')}},
               {"\x90"
                "q\x07x",
                {ch('x')}},
               {"\x9b"
                "A",
                {scan(72)}},
               {"\\E]0;q\x9cx", {ch('x')}},
               {"\xa7\xb6", {glyph(21), glyph(20)}}},  // § and ¶ are the glyphs of 21 and 20
              settings);
}

// In the ASCII locale bytes from 128 up are never taken; a UTF-8 character from a UTF-8 terminal
// is read whole, so that its bytes act as no C1 control.
TEST(KeyDecoderStringsTest, AsciiLocaleRefusesEveryByteFrom128Up) {
  DecoderSettings settings{.utf8 = false, .upperHalf = asciiUpperHalf()};
  expectCases({{"Gesch\xc3\xbctz", {ch('G'), ch('e'), ch('s'), ch('c'), ch('h'), ch('t'), ch('z')}},
               {"\xc3\x9b"
                "A",
                {ch('A')}},  // Û ends in 0x9B, which is not CSI here
               {"\xc3\x8fP\xc4\x9fq", {ch('P'), ch('q')}},
               {"\xe2\x99\xa5\xe2\x82\xac\xfc\xa0\xc3x", {ch('x')}},
               {"\x9b"
                "A",
                {scan(72)}},  // a raw C1 control still acts
               {"\\E]0;\xe2\x9c\x93 q\\E\\x", {ch('x')}}},
              settings);
}

// A character typed as its picture is text; the control key of the same code stays a control.
TEST(KeyDecoderStringsTest, TypedPicturesOfControlBytesAreGlyphs) {
  for (int byte = 1; byte < 256; ++byte) {
    if (byte >= 0x20 && byte != 0x7F) continue;
    std::string typed;
    appendUtf8(typed, cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    EXPECT_EQ(decode(typed), Keys{glyph(static_cast<std::uint8_t>(byte))}) << byte;
  }
  expectCases({{"\x03\xe2\x99\xa5", {ch(3), glyph(3)}},  // Ctrl+C, then ♥
               {"\r\xe2\x99\xaa", {ch(13), glyph(13)}},  // Enter, then ♪
               {"\xe2\x8c\x82", {glyph(127)}}});         // ⌂
}

}  // namespace
}  // namespace platform
