#include "platform/plain_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ConsoleText, RowsTrimmedGlyphsInUtf8OrAsciiAndNoControlCodes) {
  TextConsole console;
  const std::string name = "OBJA  ";
  for (std::size_t i = 0; i < name.size(); ++i)
    console.storeCell(2, static_cast<int>(i), name[i], 7);
  console.storeCell(3, 0, 1, 7);     // a smiling face
  console.storeCell(3, 1, 27, 7);    // an arrow, never an Esc
  console.storeCell(3, 2, 0x84, 7);  // a-umlaut
  EXPECT_EQ(consoleText(console, true), "\n\nOBJA\n\u263A\u2190\u00E4\n");
  std::string ascii = consoleText(console, false);
  EXPECT_EQ(ascii.substr(0, 7), "\n\nOBJA\n");
  for (char c : ascii) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << int(c);
}

TEST(ConsoleText, ABlankConsoleGivesNothing) {
  EXPECT_EQ(consoleText(TextConsole{}, true), "");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(PrintableText, KeepsPrintableAsciiAndMarksTheRest) {
  EXPECT_EQ(printableText("OBPZ --help"), "OBPZ --help");
  EXPECT_EQ(printableText("a\x1b[2Jb\x07\n\x7f\xc3\xa4"), "a?[2Jb?????");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Outside text in a message: no byte but printable ASCII, so no control, no C1 control and no
// format character (zero width, direction override, byte order mark) reaches the terminal.
TEST(PrintableText, LeavesOnlyPrintableAscii) {
  const char* hidden[] = {"\u0085", "\u009B", "\u200B", "\u200F", "\u202A", "\u202E", "\u2060",
                          "\u2064", "\u2066", "\u2069", "\uFEFF", "\x1B",   "\x7F"};
  for (const char* text : hidden) {
    std::string shown = printableText(std::string("a") + text + "b");
    EXPECT_EQ(shown.front(), 'a') << text;
    EXPECT_EQ(shown.back(), 'b') << text;
    for (char c : shown) EXPECT_TRUE(c >= 32 && c < 127) << text;
  }
}

}  // namespace
}  // namespace platform
