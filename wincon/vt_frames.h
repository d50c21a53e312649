#pragma once

#include <string>

#include "platform/frame_writer.h"
#include "platform/terminal_caps.h"
#include "platform/text_console.h"

// The console's frames in VT mode: the frame writer with the built-in xterm-compatible profile,
// glyphs in UTF-8, for a console screen buffer with virtual terminal processing on and newline
// auto return off (a line feed moves straight down, and a glyph in the last column waits for the
// next one before it wraps). No I/O: the host turns the bytes into UTF-16 and writes them.
namespace wincon {

// How frames reach the console: cells, or VT sequences, which the console must accept (else
// cells); by default VT sequences in Windows Terminal, cells elsewhere.
enum class Drawing { Default, Vt, Cells };

// Whether frames are to go as VT sequences, given the value of WT_SESSION (nullptr when unset),
// which Windows Terminal sets for the programs it runs.
bool wantsVt(Drawing drawing, const char* terminalSession);

// The profile as such a console takes it.
platform::TerminalCaps vtConsoleCaps();

class VtFrames {
 public:
  VtFrames();

  // The bytes that turn what the console shows into `next` (none when the two agree); from
  // then on `next` is taken as shown. The first frame, and the first after forget(), clears the
  // screen and draws it whole.
  const std::string& frameFor(const platform::TextConsole& next);

  // Nothing of the screen can be assumed any more (a resize, the size notice, a write that did
  // not go out whole).
  void forget() { shown_.known = false; }

 private:
  platform::PreparedCaps caps_;
  platform::ShownFrame shown_;
  std::string bytes_;
};

}  // namespace wincon
