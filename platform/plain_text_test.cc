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
