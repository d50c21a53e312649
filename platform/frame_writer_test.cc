#include "platform/frame_writer.h"

#include <gtest/gtest.h>

#include <functional>

namespace platform {
namespace {

// A terminal the writer has already drawn a blank screen on, the cursor at row 5, column 10.
struct Drawn {
  explicit Drawn(const TerminalCaps& terminal = xtermProfile(true)) : caps(prepareCaps(terminal)) {
    image.moveCursor(5, 10);
    draw(image);
  }
  std::string draw(const TextConsole& next) {
    std::string out;
    writeFrame(shown, next, caps, out);
    return out;
  }
  PreparedCaps caps;
  ShownFrame shown;
  TextConsole image;
};

TEST(FrameWriter, AFullRedrawResetsTheRenditionAndClearsFirst) {
  TerminalCaps caps = xtermProfile(true);
  ShownFrame shown;
  std::string out;
  writeFrame(shown, TextConsole(), prepareCaps(caps), out);
  // sgr0 comes with the blank's colours, whatever the terminal's own defaults.
  EXPECT_EQ(out, "\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J");
  EXPECT_TRUE(shown.known);
  EXPECT_EQ(shown.image, TextConsole());
}

TEST(FrameWriter, AFrameTheTerminalShowsAlreadySendsNothing) {
  Drawn terminal;
  terminal.image.storeCell(3, 4, 'x', 0x1E);
  terminal.image.storeCell(4, 0, 0, 0x07);  // a 0 shows as the blank already there
  terminal.draw(terminal.image);
  EXPECT_EQ(terminal.draw(terminal.image), "");
  // A blank's foreground does not show: bright cyan blanks on black are the blanks there.
  for (int column = 0; column < ScreenColumns; ++column)
    terminal.image.storeCell(6, column, ' ', 0x0B);
  EXPECT_EQ(terminal.draw(terminal.image), "");
  terminal.image.storeCell(6, 10, ' ', 0x1B);
  // A blank on blue, written in the 0x1E in force since the cell before: blue blanks alike.
  EXPECT_EQ(terminal.draw(terminal.image), "\x1b[7d \x1b[A\b");
}

// One cell changes from the blank screen with the cursor at row 5, column 10; the cursor ends
// just after it, so that the bytes are the move and the glyph.
TEST(FrameWriter, TheCheapestMoveToAChangedCell) {
  struct Case {
    const char* what;
    int row;
    int column;
    bool lineFeedMovesDown;
    const char* bytes;
  };
  const Case cases[] = {
      {"under the cursor", 5, 10, false, "A"},
      {"two to the right: the blanks written again", 5, 12, false, "  A"},
      {"far to the right: hpa, as short as cuf", 5, 60, false, "\x1b[61GA"},
      {"one to the left: cub1", 5, 9, false, "\bA"},
      {"near the left edge: cr and blanks", 5, 2, false, "\r  A"},
      {"two rows down: vpa", 7, 10, false, "\x1b[8dA"},
      {"two rows down where \\n is a line feed", 7, 10, true, "\n\nA"},
      {"one row up: cuu1", 4, 10, false, "\x1b[AA"},
      {"elsewhere: cup", 20, 40, false, "\x1b[21;41HA"},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = xtermProfile(true);
    caps.lineFeedMovesDown = c.lineFeedMovesDown;
    Drawn terminal(caps);
    terminal.image.storeCell(c.row, c.column, 'A', BlankAttribute);
    terminal.image.moveCursor(c.row, c.column + 1);
    EXPECT_EQ(terminal.draw(terminal.image), c.bytes) << c.what;
  }
}

TEST(FrameWriter, OneRenditionChangePerRunOfCells) {
  Drawn terminal;
  for (int column = 10; column < 14; ++column) terminal.image.storeCell(5, column, 'a', 0x1E);
  terminal.image.storeCell(5, 14, 'b', 0x07);
  terminal.image.moveCursor(5, 15);
  // Bright yellow is colour 11 (SGR 93), blue 4; back to the blank attribute by setting both
  // colours, shorter than sgr0 with the blank's colours behind it.
  EXPECT_EQ(terminal.draw(terminal.image), "\x1b[93m\x1b[44maaaa\x1b[37m\x1b[40mb");
}

TEST(FrameWriter, RenditionsAtEachColourDepth) {
  struct Case {
    ColourDepth depth;
    std::uint8_t attribute;
    const char* bytes;
  };
  const Case cases[] = {
      {ColourDepth::Sixteen, 0x9E, "\x1b[93m\x1b[104m"},
      {ColourDepth::Eight, 0x9E, "\x1b[1m\x1b[5m\x1b[33m\x1b[44m"},  // bold and blink for bright
      {ColourDepth::Monochrome, 0x1F, "\x1b[1m\x1b[7m"},             // bold, reverse for colour
      {ColourDepth::Direct, 0x06, "\x1b[38:2::170:85:0m"},           // brown, background black
      {ColourDepth::Direct, 0x70, "\x1b[30m\x1b[48:2::170:170:170m"},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = xtermProfile(true);
    caps.depth = c.depth;
    if (c.depth == ColourDepth::Direct) {
      caps.setForeground =
          "\x1b[%?%p1%{8}%<%t3%p1%d%e38:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:"
          "%p1%{255}%&%d%;m";
      caps.setBackground =
          "\x1b[%?%p1%{8}%<%t4%p1%d%e48:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:"
          "%p1%{255}%&%d%;m";
    }
    Drawn terminal(caps);
    terminal.image.storeCell(5, 10, 'x', c.attribute);
    terminal.image.moveCursor(5, 11);
    EXPECT_EQ(terminal.draw(terminal.image), std::string(c.bytes) + "x")
        << "depth " << int(c.depth) << " attribute " << int(c.attribute);
  }
}

// A row of x becomes blanks from column 40 on, in the blank attribute or on blue.
TEST(FrameWriter, TrailingBlanksAreErasedWhereTheAttributeAllows) {
  struct Case {
    const char* what;
    bool backColourErase;
    std::uint8_t attribute;
    bool erased;
  };
  const Case cases[] = {
      {"default background with bce", true, 0x07, true},
      // el would leave the terminal's own default background, which may be white.
      {"default background without bce", false, 0x07, false},
      {"blue with bce", true, 0x1F, true},
      {"blue without bce", false, 0x1F, false},
      {"reverse on a monochrome terminal", true, 0x70, false},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = xtermProfile(true);
    caps.backColourErase = c.backColourErase;
    if (c.attribute == 0x70) caps.depth = ColourDepth::Monochrome;
    Drawn terminal(caps);
    for (int column = 0; column < ScreenColumns; ++column)
      terminal.image.storeCell(5, column, 'x', 0x07);
    terminal.draw(terminal.image);
    for (int column = 40; column < ScreenColumns; ++column) {
      terminal.image.storeCell(5, column, ' ', c.attribute);
    }
    std::string out = terminal.draw(terminal.image);
    EXPECT_EQ(out.find("\x1b[K") != std::string::npos, c.erased) << c.what;
    EXPECT_EQ(out.find("     ") == std::string::npos, c.erased) << c.what;
    EXPECT_EQ(terminal.shown.image, terminal.image) << c.what;
  }
}

// The bottom-right cell on a terminal with automatic margins and no xenl: written one to the
// left and pushed into place by an insert, or not at all.
TEST(FrameWriter, TheBottomRightCellIsWrittenWithoutScrolling) {
  struct Case {
    const char* what;
    std::function<void(TerminalCaps&)> change;
    const char* bytes;
  };
  const Case cases[] = {
      {"xenl: written in place", [](TerminalCaps&) {}, "\x1b[25;80Hz"},
      {"no automatic margins: written in place",
       [](TerminalCaps& caps) { caps.autoMargins = caps.eatNewlineGlitch = false; },
       "\x1b[25;80Hz"},
      {"ich1",
       [](TerminalCaps& caps) {
         caps.eatNewlineGlitch = false;
         caps.insertCharacter = "\x1b[@";
       },
       "\x1b[25;79Hz\b\x1b[@y"},
      {"ich with a count", [](TerminalCaps& caps) { caps.eatNewlineGlitch = false; },
       "\x1b[25;79Hz\b\x1b[1@y"},
      {"insert mode",
       [](TerminalCaps& caps) {
         caps.eatNewlineGlitch = false;
         caps.parmInsert.clear();
       },
       "\x1b[25;79Hz\b\x1b[4hy\x1b[4l"},
      {"no way to insert: left as it is",
       [](TerminalCaps& caps) {
         caps.eatNewlineGlitch = false;
         caps.parmInsert.clear();
         caps.enterInsert.clear();
       },
       ""},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = xtermProfile(true);
    c.change(caps);
    Drawn terminal(caps);
    terminal.image.storeCell(24, 78, 'y', 0x07);
    terminal.draw(terminal.image);
    terminal.image.storeCell(24, 79, 'z', 0x07);
    // Past the last column no cursor position is sure: the writer places it again.
    bool written = *c.bytes != 0;
    EXPECT_EQ(terminal.draw(terminal.image), std::string(c.bytes) + (written ? "\x1b[6;11H" : ""))
        << c.what;
    EXPECT_EQ(terminal.shown.image.cell(24, 79).glyph, written ? 'z' : ' ') << c.what;
  }
}

TEST(FrameWriter, TheCursorEndsOnTheScreenWhereverTheConsoleHasIt) {
  Drawn terminal;
  terminal.image.moveCursor(30, 90);
  EXPECT_EQ(terminal.draw(terminal.image), "\x1b[25;80H");
  EXPECT_EQ(terminal.shown.image.cursor(), (CursorPosition{24, 79}));
  terminal.image.moveCursor(-4, 3);
  EXPECT_EQ(terminal.draw(terminal.image), "\x1b[1;4H");
}

// Every byte of a cell as its glyph: no control code of a cell reaches the terminal. With no
// cr, cub1 or cud1 to send, any control byte but the ESC of the capabilities' strings is a leak.
TEST(FrameWriter, NoCellSendsAControlCode) {
  for (bool utf8 : {true, false}) {
    TerminalCaps caps = xtermProfile(utf8);
    caps.carriageReturn = caps.cursorLeft = caps.cursorDown = "";
    TextConsole image;
    for (int byte = 0; byte < 256; ++byte) {
      image.storeCell(byte / 64, byte % 64, static_cast<std::uint8_t>(byte), 0x07);
    }
    ShownFrame shown;
    std::string out;
    writeFrame(shown, image, prepareCaps(caps), out);
    for (std::size_t at = 0; at < out.size(); ++at) {
      auto byte = static_cast<unsigned char>(out[at]);
      if (byte == 0x1b) {
        ASSERT_LT(at + 1, out.size());
        EXPECT_TRUE(out[at + 1] == '[' || out[at + 1] == '(') << "at " << at;
      } else {
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << "byte " << int(byte) << " at " << at;
      }
    }
  }
}

TEST(FrameWriter, GlyphsAsUtf8OrAsLineDrawingAndStandIns) {
  struct Case {
    bool utf8;
    bool lineDrawing;
    std::uint8_t glyph;
    const char* bytes;
  };
  const Case cases[] = {
      {true, true, 0x01, "\u263A"},
      {true, true, 0xC4, "\u2500"},
      {true, true, 0x00, " "},
      {true, true, 0x7F, "\u2302"},
      {false, true, 0xC4, "\x1b(0q\x1b(B"},
      {false, true, 0xCD, "\x1b(0q\x1b(B"},
      {false, false, 0xC4, "-"},
      {false, true, 0x84, "a"},
  };
  for (const Case& c : cases) {
    TerminalCaps caps = xtermProfile(c.utf8);
    if (!c.lineDrawing) caps.alternateGlyph = {};
    Drawn terminal(caps);
    terminal.image.storeCell(5, 10, c.glyph, BlankAttribute);
    terminal.image.moveCursor(5, 11);
    EXPECT_EQ(terminal.draw(terminal.image), c.bytes) << "glyph " << int(c.glyph);
  }
}

}  // namespace
}  // namespace platform
