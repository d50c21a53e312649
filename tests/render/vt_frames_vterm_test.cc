// The Windows console's VT frames against a terminal emulator: what the host writes in VT mode,
// fed to libvterm, must show each console image cell for cell, glyphs and colours as the
// built-in profile gives them, with the cursor where the console has it.
#include <gtest/gtest.h>

#include <vector>

#include "render/editor_screens.h"
#include "render/vterm_screen.h"
#include "wincon/vt_frames.h"

namespace render_testing {
namespace {

using platform::TextConsole;

// What the console must show: every glyph as itself (the frames are UTF-8, whatever the
// console's code page) in the colours of the built-in profile.
platform::TerminalCaps shownAs() {
  return platform::xtermProfile(true);
}

// Every code page 437 byte as a glyph, each in many attributes, the cursor in the middle; the
// bottom-right cell holds a glyph too.
TextConsole everyGlyphAndColour() {
  TextConsole image;
  for (int row = 0; row < platform::ScreenRows; ++row) {
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      int index = row * platform::ScreenColumns + column;
      image.storeCell(row, column, static_cast<std::uint8_t>(index),
                      static_cast<std::uint8_t>(index * 37 + row));
    }
  }
  image.moveCursor(12, 40);
  return image;
}

// Feeds each frame in turn and checks the screen after it; the same image again sends nothing.
void showInTurn(wincon::VtFrames& frames, VtermScreen& screen,
                const std::vector<TextConsole>& images, const std::string& what) {
  platform::TerminalCaps caps = shownAs();
  for (std::size_t index = 0; index < images.size(); ++index) {
    screen.feed(frames.frameFor(images[index]));
    ASSERT_EQ(screen.differenceFrom(images[index], caps), "") << what << ", frame " << index;
    ASSERT_EQ(frames.frameFor(images[index]), "") << what << ", frame " << index << " again";
  }
}

TEST(VtFramesOnATerminal, TheEditorsScreensShowCellForCell) {
  std::vector<TextConsole> images = editorScreens();
  ASSERT_GE(images.size(), 8u);
  images.push_back(everyGlyphAndColour());
  images.push_back(images.front());
  wincon::VtFrames frames;
  VtermScreen screen(true);
  showInTurn(frames, screen, images, "in turn");
}

// After forget() the frame clears the screen and draws all of it, whatever was on it: the size
// notice, or text that did not come from the writer.
TEST(VtFramesOnATerminal, AForgottenScreenIsDrawnWhole) {
  std::vector<TextConsole> images = editorScreens();
  wincon::VtFrames frames;
  VtermScreen screen(true);
  showInTurn(frames, screen, {images[WeaponScreenIndex]}, "before");
  screen.feed("\x1b[41;33mweapon-editor needs a console window\x1b[5;5HXYZ\x1b[7m");
  frames.forget();
  const std::string& redraw = frames.frameFor(images[WeaponScreenIndex]);
  EXPECT_NE(redraw.find("\x1b[2J"), std::string::npos) << "a redraw clears the screen";
  screen.feed(redraw);
  EXPECT_EQ(screen.differenceFrom(images[WeaponScreenIndex], shownAs()), "");
  showInTurn(frames, screen, {images[NextStepIndex]}, "after");
}

}  // namespace
}  // namespace render_testing
