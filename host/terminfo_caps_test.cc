/*
 * Runs the profile functions against terminfo entries installed on the machine, so many of the
 * expected strings are the content of those entries and a missing entry fails its test. A test
 * loads a profile by type name and then compares its strings directly or passes its capabilities
 * through prepareCaps to see the expanded sequences. The database search is tried on scratch
 * directories, and the choice between a loaded and the built-in profile on both scratch and system
 * ones. Tests share no state: each has its own error string and profiles.
 */
#include "host/terminfo_caps.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace host {
namespace {

using platform::ColourDepth;

// The depth comes from the entry, not the name: xterm-256color has 256 colours, which is at least
// 16 but far below 2^24, so it counts as Sixteen. The vt types have no setaf or setab and are
// Monochrome before their colour count is looked at.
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
    // Must be an ASSERT, since the next line dereferences the profile; a missing entry therefore
    // ends the test and leaves the later types untried.
    ASSERT_TRUE(profile.has_value()) << c.term << ": " << error;
    EXPECT_EQ(profile->caps.depth, c.depth) << c.term;
  }
}

TEST(TerminfoCaps, DirectColourSendsTheVgaPalette) {
  std::string error;
  std::optional<TerminalProfile> profile = loadTerminalProfile("xterm-direct", true, error);
  ASSERT_TRUE(profile.has_value()) << error;
  platform::PreparedCaps prepared = platform::prepareCaps(profile->caps);
  // Packed into one number, brown is 170 * 65536 + 85 * 256 + 0 = 11162880, which the entry's own
  // string splits into its three parts again. Black packs to 0, and the entry treats numbers below
  // 8 as indexed colours, hence the short form for the background.
  EXPECT_EQ(prepared.prepared().foreground[6], "\x1b[38:2::170:85:0m");  // brown
  EXPECT_EQ(prepared.prepared().foreground[11], "\x1b[38:2::85:255:255m");
  EXPECT_EQ(prepared.prepared().background[0], "\x1b[40m");
}

TEST(TerminfoCaps, StringsComeWithoutPaddingAndTheHostsOwnStrings) {
  std::string error;
  std::optional<TerminalProfile> profile = loadTerminalProfile("vt100", false, error);
  ASSERT_TRUE(profile.has_value()) << error;
  // The entry holds this string with a $<5> delay at its end, and the clear string with $<50>;
  // both must be gone, while the % parameters stay for the later expansion.
  EXPECT_EQ(profile->caps.cursorAddress, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(profile->caps.clearScreen, "\x1b[H\x1b[J");
  EXPECT_EQ(profile->caps.enableCharset, "\x1b(B\x1b)0");
  // Glyphs are mapped only because the entry has both smacs and rmacs; 0xC4 is the horizontal line
  // of the PC character set, which the VT100 line-drawing set has at q.
  EXPECT_EQ(profile->caps.alternateGlyph[0xC4], 'q');
  EXPECT_TRUE(platform::prepareCaps(profile->caps).prepared().cursorAddress.usable);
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
  platform::PreparedCaps preparedA = platform::prepareCaps(a);
  platform::PreparedCaps preparedB = platform::prepareCaps(b);
  EXPECT_EQ(preparedA.prepared().foreground, preparedB.prepared().foreground);
  EXPECT_EQ(preparedA.prepared().background, preparedB.prepared().background);
  // The first two sequences are the entry's own reset. The colours after it are needed because a
  // reset falls back to the terminal's default colours, which need not be white on black.
  EXPECT_EQ(preparedA.prepared().attributesOff, "\x1b(B\x1b[m\x1b[37m\x1b[40m");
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
  // The first four rows show kbs winning over either tty value. An empty term leaves backspaceKey
  // empty, so the tty decides: 8 stays 8, and 21, being neither value, gives 127.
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
  // Ends in the byte 127 but is compared as a whole, so it doesn't match; the tty's 8 then shows
  // in the result, where a match on the last byte would give 127.
  twoBytes.backspaceKey = "\x1b\x7f";
  EXPECT_EQ(eraseByteOf(twoBytes, 8), 8);
}

TEST(TerminfoCaps, RefusesTypesWithoutAnEntryOrCursorAddressing) {
  struct Case {
    std::string term;
    const char* message;
  };
  // The empty name is refused before setupterm is called, and dumb only after its entry has loaded
  // without a cup. In the third row the escape and bell bytes each come out as a question mark, so
  // the message can't drive the terminal it is printed on.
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

// A directory made for one test and removed after it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "terminfo-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so pattern holds the real path
    // afterwards. On failure the path is empty, which tests must check before building paths from
    // it.
    path_ = mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~ScratchDirectory() {
    // The overload with an error code reports a failed removal there instead of throwing, which in
    // a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(TerminfoCaps, ADatabaseHasEntriesOnlyInItsSubdirectories) {
  ScratchDirectory database;
  ASSERT_FALSE(database.path().empty());
  EXPECT_FALSE(terminfoEntriesIn({database.path() + "/missing", ""}));
  EXPECT_FALSE(terminfoEntriesIn({database.path()}));
  // The temporary stream closes at the end of the statement, so the file is there for the next
  // check. Opening README as a directory fails and yields no names.
  std::ofstream(database.path() + "/README") << "no entries here\n";
  std::filesystem::create_directory(database.path() + "/x");
  EXPECT_FALSE(terminfoEntriesIn({database.path()})) << "a README and an empty letter";
  std::ofstream(database.path() + "/x/xterm") << "entry";
  // A missing directory doesn't end the search, and the file's content doesn't matter, as only
  // names are looked at.
  EXPECT_TRUE(terminfoEntriesIn({database.path() + "/missing", database.path()}));
}

// With no entries anywhere any type but "dumb" runs on the built-in profile; where a database
// has entries a type it lacks is still refused; an empty TERM is named as not set.
TEST(TerminfoCaps, TheBuiltInProfileServesOnlyAHostWithoutEntries) {
  ScratchDirectory empty;
  ASSERT_FALSE(empty.path().empty());
  // This list only answers whether any entries exist; libtinfo still searches its own places,
  // which is why vt100 loads below.
  const std::vector<std::string> none = {empty.path()};
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                                           "/usr/lib/terminfo"};
  const TerminalProfile built = builtInProfile(true);
  std::string error;
  std::optional<TerminalProfile> chosen =
      chooseTerminalProfile("no-such-terminal", true, none, error);
  ASSERT_TRUE(chosen.has_value()) << error;
  EXPECT_EQ(chosen->caps.cursorAddress, built.caps.cursorAddress);
  EXPECT_EQ(chosen->strings.enterScreen, built.strings.enterScreen);
  // The failed load had set a message, which must be cleared once the built-in profile takes over.
  EXPECT_EQ(error, "");
  chosen = chooseTerminalProfile("vt100", true, none, error);
  ASSERT_TRUE(chosen.has_value()) << "an entry that is found is used: " << error;
  // vt100 has no smcup, so an empty string here tells its entry from the built-in profile.
  EXPECT_EQ(chosen->strings.enterScreen, "");
  struct Refusal {
    std::string term;
    std::vector<std::string> directories;
    const char* message;
  };
  const Refusal refusals[] = {
      {"no-such-terminal", system,
       "weapon-editor: cannot use the terminal type \"no-such-terminal\"; set TERM to the type "
       "of this terminal"},
      {"", none, "weapon-editor: TERM is not set; set it to the type of this terminal"},
      {"", system, "weapon-editor: TERM is not set; set it to the type of this terminal"},
      {"dumb", none,
       "weapon-editor: the terminal type \"dumb\" cannot place the cursor; set TERM to the "
       "type of this terminal"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(chooseTerminalProfile(r.term, true, r.directories, error).has_value()) << r.term;
    EXPECT_EQ(error, r.message);
  }
}

}  // namespace
}  // namespace host
