// The frame writer against a terminal emulator: for each terminal type, frames of random and of
// the editor's own screens are written and fed to libvterm, which must then show each frame
// cell for cell, with the cursor where the console has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "host/terminfo_caps.h"
#include "platform/frame_writer.h"
#include "render/editor_screens.h"
#include "render/vterm_screen.h"

namespace render_testing {
namespace {

using platform::ShownFrame;
using platform::TerminalCaps;
using platform::TextConsole;

const char* const TerminalTypes[] = {
    "xterm-256color", "xterm",           "xterm-16color", "xterm-direct",
    "konsole-direct", "screen-256color", "tmux-256color", "linux",
    "vt100",          "vt220",           "ansi"};

TerminalCaps capsOf(const std::string& term, bool utf8) {
  std::string error;
  std::optional<host::TerminalProfile> profile = host::loadTerminalProfile(term, utf8, error);
  EXPECT_TRUE(profile.has_value()) << error;
  if (!profile) return platform::xtermProfile(utf8);
  TerminalCaps caps = profile->caps;
  // ansi's alternate set is a PC font picked by SGR 11, which libvterm does not have: its
  // line drawing is checked as the ASCII stand-ins.
  if (term == "ansi") caps.alternateGlyph = {};
  // libvterm takes "\n" as a plain line feed, as a tty in raw mode passes it; the 8-bit runs
  // check the moves without it.
  caps.lineFeedMovesDown = utf8;
  return caps;
}

// Writes frames one after the other into one emulator and checks each; every `redrawEvery`
// frames the writer is told the screen is unknown.
void checkFrames(const TerminalCaps& caps, const std::vector<TextConsole>& frames,
                 const std::string& what, int redrawEvery = 0, bool lightDefaults = false) {
  VtermScreen screen(caps.utf8, lightDefaults);
  platform::PreparedCaps prepared = platform::prepareCaps(caps);
  ShownFrame shown;
  std::string out;
  for (std::size_t index = 0; index < frames.size(); ++index) {
    if (redrawEvery > 0 && index % redrawEvery == 0) shown.known = false;
    out.clear();
    platform::writeFrame(shown, frames[index], prepared, out);
    screen.feed(out);
    std::string difference = screen.differenceFrom(frames[index], caps);
    ASSERT_EQ(difference, "") << what << ", frame " << index;
    ASSERT_TRUE(shown.image.sameRow(frames[index], 0)) << what << ", frame " << index;
    out.clear();
    platform::writeFrame(shown, frames[index], prepared, out);
    ASSERT_EQ(out, "") << what << ": the same frame again sends nothing, frame " << index;
  }
}

// Random images: rows of random cells, of runs in one attribute, of text ending in blanks, and
// frames that change a few cells of the one before; the cursor anywhere, off the screen too.
class RandomFrames {
 public:
  explicit RandomFrames(unsigned seed) : random_(seed) {}

  std::vector<TextConsole> make(int count) {
    std::vector<TextConsole> frames;
    TextConsole image;
    for (int index = 0; index < count; ++index) {
      if (number(4) == 0) {
        image = TextConsole();
        for (int row = 0; row < platform::ScreenRows; ++row) fillRow(image, row);
      } else {
        change(image);
      }
      image.moveCursor(number(31) - 3, number(90) - 5);
      frames.push_back(image);
    }
    return frames;
  }

 private:
  int number(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(number(256)); }

  void fillRow(TextConsole& image, int row) {
    int kind = number(4);
    std::uint8_t attribute = byte();
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      if (kind == 0 || number(12) == 0) attribute = byte();
      std::uint8_t glyph = kind == 3 && column > 30 ? ' ' : byte();
      if (kind == 2 && number(3) == 0) glyph = number(2) == 0 ? 0 : ' ';
      image.storeCell(row, column, glyph, attribute);
    }
  }

  void change(TextConsole& image) {
    for (int changes = number(12); changes > 0; --changes) {
      int row = number(platform::ScreenRows);
      if (number(8) == 0) {
        fillRow(image, row);
        continue;
      }
      int column = number(3) == 0 ? platform::ScreenColumns - 1 - number(3)
                                  : number(platform::ScreenColumns);
      for (int length = 1 + number(6); length > 0 && column < platform::ScreenColumns; --length) {
        std::uint8_t attribute = number(2) ? image.cell(row, column).attribute : byte();
        image.storeCell(row, column++, byte(), attribute);
      }
    }
  }

  std::mt19937 random_;
};

TEST(FrameWriterOnTerminals, RandomFramesShowCellForCell) {
  for (const char* term : TerminalTypes) {
    for (bool utf8 : {true, false}) {
      TerminalCaps caps = capsOf(term, utf8);
      std::vector<TextConsole> frames = RandomFrames(utf8 ? 11 : 12).make(150);
      checkFrames(caps, frames, std::string(term) + (utf8 ? " UTF-8" : " 8-bit"), 37);
      // On a black-on-white terminal every cell the console colours is painted in its colours.
      if (caps.depth == platform::ColourDepth::Monochrome) continue;
      checkFrames(caps, frames, std::string(term) + (utf8 ? " UTF-8" : " 8-bit") + " on white", 37,
                  true);
    }
  }
}

TEST(FrameWriterOnTerminals, TheBuiltInProfileShowsCellForCell) {
  for (bool utf8 : {true, false}) {
    checkFrames(platform::xtermProfile(utf8), RandomFrames(13).make(150), "built-in", 41);
  }
}

TEST(FrameWriterOnTerminals, EditorScreensShowCellForCell) {
  std::vector<TextConsole> frames = editorScreens();
  ASSERT_GE(frames.size(), 8u);
  for (const char* term : TerminalTypes) {
    for (bool utf8 : {true, false}) {
      checkFrames(capsOf(term, utf8), frames, std::string(term) + (utf8 ? " UTF-8" : " 8-bit"));
    }
  }
}

// The bottom-right cell on terminals that wrap at once (am without xenl): written through an
// insert, never by a scroll that would lose the top row.
TEST(FrameWriterOnTerminals, TheBottomRightCellNeverScrolls) {
  TerminalCaps caps = capsOf("ansi", true);
  ASSERT_TRUE(caps.autoMargins && !caps.eatNewlineGlitch);
  TextConsole image;
  image.storeCell(0, 0, 'T', 0x07);
  image.storeCell(24, 78, 'y', 0x1E);
  image.storeCell(24, 79, 'z', 0x4F);
  checkFrames(caps, {TextConsole(), image}, "ansi");
}

}  // namespace
}  // namespace render_testing

namespace render_testing {
namespace {

// The bytes of the editor's frames, within what the terminal host may send for them: under
// 2,000 for any frame, the largest a full redraw (2,400 where blanks cannot be erased in their
// colour, without bce, so that every cell is written); at most 134 for an n step.
TEST(FrameWriterOnTerminals, EditorFramesStaySmall) {
  std::vector<TextConsole> frames = editorScreens();
  for (const char* term : {"xterm-256color", "xterm", "linux", "vt100", "tmux-256color"}) {
    TerminalCaps raw = capsOf(term, true);
    ASSERT_TRUE(raw.lineFeedMovesDown);
    platform::PreparedCaps caps = platform::prepareCaps(raw);
    std::size_t largest = 0;
    ShownFrame shown;
    for (const TextConsole& frame : frames) {
      std::string redraw;
      ShownFrame unknown;
      platform::writeFrame(unknown, frame, caps, redraw);
      std::string change;
      platform::writeFrame(shown, frame, caps, change);
      largest = std::max({largest, redraw.size(), change.size()});
    }
    EXPECT_LT(largest, raw.backColourErase ? 2000u : 2400u) << term;
    ShownFrame before;
    std::string redraw;
    platform::writeFrame(before, frames[WeaponScreenIndex], caps, redraw);
    std::string step;
    platform::writeFrame(before, frames[NextStepIndex], caps, step);
    EXPECT_LE(step.size(), 134u) << term;
    std::printf("%s: weapon screen %zu bytes, n step %zu bytes, largest frame %zu bytes\n", term,
                redraw.size(), step.size(), largest);
  }
}

}  // namespace
}  // namespace render_testing
