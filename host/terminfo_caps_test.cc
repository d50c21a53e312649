#include "host/terminfo_caps.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using platform::ColourDepth;

TEST(TerminfoCaps, ColourDepthsOfTheTerminalTypes) {
  struct Case {
    const char* term;
    ColourDepth depth;
  };
  const Case cases[] = {
      {"xterm-256color", ColourDepth::Sixteen},
      {"xterm-16color", ColourDepth::Sixteen},
      {"xterm", ColourDepth::Eight},
      {"linux", ColourDepth::Eight},
      {"xterm-direct", ColourDepth::Direct},
      {"konsole-direct", ColourDepth::Direct},
      {"vt100", ColourDepth::Monochrome},
      {"vt220", ColourDepth::Monochrome},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<TerminalProfile> profile = loadTerminalProfile(c.term, true, error);
    ASSERT_TRUE(profile.has_value()) << c.term << ": " << error;
    EXPECT_EQ(profile->caps.depth, c.depth) << c.term;
  }
}

TEST(TerminfoCaps, DirectColourSendsTheVgaPalette) {
  std::string error;
  std::optional<TerminalProfile> profile = loadTerminalProfile("xterm-direct", true, error);
  ASSERT_TRUE(profile.has_value()) << error;
  EXPECT_EQ(profile->caps.prepared.foreground[6], "\x1b[38:2::170:85:0m");  // brown
  EXPECT_EQ(profile->caps.prepared.foreground[11], "\x1b[38:2::85:255:255m");
  EXPECT_EQ(profile->caps.prepared.background[0], "\x1b[40m");
}

TEST(TerminfoCaps, StringsComeWithoutPaddingAndTheHostsOwnStrings) {
  std::string error;
  std::optional<TerminalProfile> profile = loadTerminalProfile("vt100", false, error);
  ASSERT_TRUE(profile.has_value()) << error;
  EXPECT_EQ(profile->caps.cursorAddress, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(profile->caps.clearScreen, "\x1b[H\x1b[J");
  EXPECT_EQ(profile->caps.enableCharset, "\x1b(B\x1b)0");
  EXPECT_EQ(profile->caps.alternateGlyph[0xC4], 'q');
  EXPECT_TRUE(profile->caps.prepared.cursorAddress.usable);
  EXPECT_EQ(profile->strings.keypadOn, "\x1b[?1h\x1b=");
}

TEST(TerminfoCaps, TheBuiltInProfileIsXterm256colorsOwn) {
  std::string error;
  std::optional<TerminalProfile> loaded = loadTerminalProfile("xterm-256color", true, error);
  ASSERT_TRUE(loaded.has_value()) << error;
  TerminalProfile built = builtInProfile(true);
  const platform::TerminalCaps& a = loaded->caps;
  const platform::TerminalCaps& b = built.caps;
  EXPECT_EQ(a.cursorAddress, b.cursorAddress);
  EXPECT_EQ(a.setForeground, b.setForeground);
  EXPECT_EQ(a.attributesOff, b.attributesOff);
  EXPECT_EQ(a.prepared.foreground, b.prepared.foreground);
  EXPECT_EQ(a.prepared.background, b.prepared.background);
  EXPECT_EQ(a.alternateGlyph, b.alternateGlyph);
  EXPECT_EQ(loaded->strings.enterScreen, built.strings.enterScreen);
  EXPECT_EQ(loaded->strings.leaveScreen, built.strings.leaveScreen);
  EXPECT_EQ(loaded->strings.cursorNormal, built.strings.cursorNormal);
}

// vt220's Backspace sends ^H and xterm's ^?, whatever the tty's erase character; an entry
// without a single-byte kbs leaves it to the tty.
TEST(TerminfoCaps, TheEraseByteIsTheEntrysBackspaceKey) {
  struct Case {
    std::string term;
    cc_t ttyErase;
    std::uint8_t erase;
  };
  const Case cases[] = {{"vt220", 127, 8},
                        {"vt220", 8, 8},
                        {"xterm-256color", 8, 127},
                        {"xterm-256color", 127, 127},
                        {"", 8, 8},
                        {"", 127, 127},
                        {"", 21, 127}};
  for (const Case& c : cases) {
    std::string error;
    HostStrings strings;
    if (!c.term.empty()) {
      std::optional<TerminalProfile> profile = loadTerminalProfile(c.term, true, error);
      ASSERT_TRUE(profile.has_value()) << error;
      strings = profile->strings;
    }
    EXPECT_EQ(eraseByteOf(strings, c.ttyErase), c.erase) << c.term << " " << int{c.ttyErase};
  }
  HostStrings twoBytes;
  twoBytes.backspaceKey = "\x1b\x7f";
  EXPECT_EQ(eraseByteOf(twoBytes, 8), 8);
}

TEST(TerminfoCaps, RefusesTypesWithoutAnEntryOrCursorAddressing) {
  struct Case {
    std::string term;
    const char* message;
  };
  const Case cases[] = {
      {"no-such-terminal",
       "weapon-editor: cannot use the terminal type \"no-such-terminal\"; "
       "set TERM to the type of this terminal"},
      {"",
       "weapon-editor: cannot use the terminal type \"\"; set TERM to the type of this "
       "terminal"},
      {"bad\x1b]0;x\a",
       "weapon-editor: cannot use the terminal type \"bad?]0;x?\"; set TERM to "
       "the type of this terminal"},
      {"dumb",
       "weapon-editor: the terminal type \"dumb\" cannot place the cursor; set TERM to "
       "the type of this terminal"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(loadTerminalProfile(c.term, true, error).has_value()) << c.term;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace host
