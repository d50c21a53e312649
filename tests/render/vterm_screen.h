#pragma once

#include <string>

#include "platform/terminal_caps.h"
#include "platform/text_console.h"

struct VTerm;

// A terminal emulator (libvterm) of the console's size, fed the frame writer's bytes, and the
// check that it shows what a console image should look like on a terminal of given capabilities.
namespace render_testing {

class VtermScreen {
 public:
  // A blank 25x80 screen that reads its input as UTF-8 or as single bytes; its default colours
  // white on black, or with `lightDefaults` black on white, as xterm's own default. On such a
  // screen a cell left in the default colours never shows as the console's blank.
  explicit VtermScreen(bool utf8, bool lightDefaults = false);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  // Feeds bytes as a terminal receives them.
  void feed(const std::string& bytes);

  // The first cell (glyph, colours, bold, blink, reverse) or cursor where the screen does not
  // show `console` as a terminal with `caps` should, described; empty when all agree. The
  // bottom-right cell is left out on a terminal that cannot write it without scrolling.
  std::string differenceFrom(const platform::TextConsole& console,
                             const platform::TerminalCaps& caps) const;

 private:
  VTerm* vterm_;
  bool lightDefaults_;
};

// Whether a terminal with `caps` can write its bottom-right cell without scrolling.
bool writesBottomRight(const platform::TerminalCaps& caps);

}  // namespace render_testing
