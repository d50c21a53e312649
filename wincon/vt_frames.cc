/*
 * Picks cells or VT sequences, and turns console contents into VT bytes by comparing them with the
 * frame last shown.
 */
#include "wincon/vt_frames.h"

namespace wincon {

bool wantsVt(Drawing drawing, const char* terminalSession) {
  if (drawing != Drawing::Default) return drawing == Drawing::Vt;
  return terminalSession != nullptr && terminalSession[0] != '\0';
}

platform::TerminalCaps vtConsoleCaps() {
  platform::TerminalCaps caps = platform::xtermProfile(true);
  caps.lineFeedMovesDown = true;
  return caps;
}

VtFrames::VtFrames() : caps_(platform::prepareCaps(vtConsoleCaps())) {}

// The result refers to a member buffer that the next call clears and refills, so use it before
// then.
const std::string& VtFrames::frameFor(const platform::TextConsole& next) {
  bytes_.clear();
  platform::writeFrame(shown_, next, caps_, bytes_);
  return bytes_;
}

}  // namespace wincon
