/*
 * Checks the passage of weapon names between code page 437 bytes and UTF-8, and the quoting that
 * makes either fit for a message. The loops over byte values hold the two directions, and the two
 * ways of quoting, against each other; the tables of cases pin single results and the exact words
 * of the faults.
 */
#include "table/weapon_name.h"

#include <gtest/gtest.h>

namespace table {
namespace {

TEST(TableName, EveryByteOfANameComesBackFromItsUtf8) {
  // Byte 0 is left out: nameFromUtf8 refuses U+0000, so a zero byte would not come back.
  for (int byte = 1; byte < 256; ++byte) {
    std::string name(1, static_cast<char>(byte));
    NameFromText back = nameFromUtf8(nameAsUtf8(name));
    EXPECT_EQ(back.fault, "") << byte;
    EXPECT_EQ(back.bytes, name) << byte;
  }
}

// Every byte, alone and between others, is quoted as the quoting of its glyph: the name is quoted
// without the text of its glyphs being built first.
TEST(TableName, QuotesANameAsTheQuotingOfItsGlyphs) {
  for (int byte = 0; byte < 256; ++byte) {
    // The quote after the byte needs an escape of its own, so the second name also tests that the
    // character after the byte is quoted rightly.
    for (const std::string& name : {std::string(1, static_cast<char>(byte)),
                                    "A" + std::string(1, static_cast<char>(byte)) + "\"z"}) {
      std::string quoted = "before ";
      appendQuotedName(quoted, name);
      EXPECT_EQ(quoted, "before " + quotedText(nameAsUtf8(name))) << byte;
    }
  }
}

TEST(TableName, ShowsEachByteAsItsGlyph) {
  EXPECT_EQ(nameAsUtf8("Gesch\x81tz 7"), "Geschütz 7");
  // Byte 0x0A must show as a glyph and not break the line; 0xFF is a no-break space.
  EXPECT_EQ(nameAsUtf8("\x01\x0A\x7F\xB3\xE1\xFF"), "☺◙⌂│ß\u00A0");
  EXPECT_EQ(nameAsUtf8(""), "");
}

TEST(TableName, TakesFifteenCharactersOfAnyWidthAndNoMore) {
  // The limit counts characters, not UTF-8 bytes: fifteen ß take 30 bytes and fifteen ☺ take 45.
  EXPECT_EQ(nameFromUtf8("ßßßßßßßßßßßßßßß").bytes, std::string(15, '\xE1'));
  EXPECT_EQ(nameFromUtf8("☺☺☺☺☺☺☺☺☺☺☺☺☺☺☺").bytes, std::string(15, '\x01'));
  EXPECT_EQ(nameFromUtf8("  spaced  ").bytes, "  spaced  ");
  // Counting goes on past the fifteenth character so that the fault can give the full length.
  EXPECT_EQ(nameFromUtf8("Kampfwagenkanone").fault, "16 characters, more than the 15 of a name");
}

TEST(TableName, RefusesTextThatIsNoName) {
  struct Case {
    std::string text;
    std::string fault;
  };
  const Case cases[] = {
      {"Caf\xC3", "not valid UTF-8"},           // cut short
      {"\x80", "not valid UTF-8"},              // a continuation byte alone
      {"\xC1\x81", "not valid UTF-8"},          // "A" in an overlong form
      {"\xE0\x80\xAF", "not valid UTF-8"},      // "/" in an overlong form
      {"\xED\xA0\x80", "not valid UTF-8"},      // a surrogate
      {"\xF4\x90\x80\x80", "not valid UTF-8"},  // above U+10FFFF
      {"\xE2\x82"
       "x",
       "not valid UTF-8"},  // a continuation byte missing
      {"5 \xE2\x82\xAC", "U+20AC is not in code page 437"},
      {"tab\there", "U+0009 is a control character: write its glyph \u25CB for byte 9"},
      {"a\x01", "U+0001 is a control character: write its glyph \u263A for byte 1"},
      {"del\x7F", "U+007F is a control character: write its glyph \u2302 for byte 127"},
      {std::string("a\0b", 3), "U+0000 is not in code page 437"},
      {"\xF0\x9F\x92\xA3", "U+1F4A3 is not in code page 437"},
  };
  for (const Case& c : cases) {
    NameFromText name = nameFromUtf8(c.text);
    EXPECT_EQ(name.fault, c.fault) << c.text;
    // Characters read before the fault are dropped too, such as the "tab" before U+0009.
    EXPECT_EQ(name.bytes, "") << c.text;
  }
}

TEST(TableName, QuotesTextSoThatNothingReachesATerminalAsAControl) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string quoted;
  };
  // The bytes of U+009B are split from "1m" because \x9B1 would be read as one longer escape. A
  // limit of 3 cuts "ßßß" only after its second character, at byte 4; "abc" ends right at the
  // limit, so nothing is cut and no mark is added.
  const Case cases[] = {
      {"88mm Flak", std::string::npos, "\"88mm Flak\""},
      {"say \"hi\" \\o/", std::string::npos, "\"say \\\"hi\\\" \\\\o/\""},
      {"\x1B[2J\x7F", std::string::npos, "\"\\u001B[2J\\u007F\""},
      {"\xC2\x9B"
       "1m",
       std::string::npos, "\"\\u009B1m\""},
      {"bad \xFF byte", std::string::npos, "\"bad \\xFF byte\""},
      // Format characters print nothing but hide or reorder what follows.
      {"a\u200Bb\u200Fc\u202Ed\u2060e\u2066f\u2069g\uFEFF", std::string::npos,
       "\"a\\u200Bb\\u200Fc\\u202Ed\\u2060e\\u2066f\\u2069g\\uFEFF\""},
      {"\u2010\u2065", std::string::npos, "\"\u2010\u2065\""},  // a hyphen, an unassigned code
      {"Geschütz", std::string::npos, "\"Geschütz\""},
      {"abcdefgh", 3, "\"abc...\""},
      {"ßßß", 3, "\"ßß...\""},
      {"abc", 3, "\"abc\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedText(c.text, c.limit), c.quoted) << c.text;
}

}  // namespace
}  // namespace table
