#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal_caps.h"

// The terminal's capabilities, read once at start from the terminfo database through libtinfo.
namespace host {

// The strings the host itself sends around the frames: entering and leaving the program's
// screen, the keypad's transmit mode, the cursor's normal form and the bell. Empty where the
// terminal lacks one.
struct HostStrings {
  std::string enterScreen;   // smcup
  std::string leaveScreen;   // rmcup
  std::string keypadOn;      // smkx
  std::string keypadOff;     // rmkx
  std::string cursorNormal;  // cnorm
  std::string bell;          // bel
  std::string backspaceKey;  // kbs: what the Backspace key sends
  std::string pasteOn;       // BE: bracketed paste on, when the paste comes as CSI 200~ .. 201~
  std::string pasteOff;      // BD
};

struct TerminalProfile {
  platform::TerminalCaps caps;
  HostStrings strings;
};

// Reads the terminfo entry of `term`. Gives nullopt and a message naming the terminal type when
// there is no entry or the terminal cannot place the cursor (no cup).
std::optional<TerminalProfile> loadTerminalProfile(const std::string& term, bool utf8,
                                                   std::string& error);

// Whether any of the directories holds a terminfo entry (a file in one of its one-letter or
// hexadecimal subdirectories). False for directories that are missing or cannot be read.
bool terminfoEntriesIn(const std::vector<std::string>& directories);

// The profile the program runs with: the entry of `term`; the built-in profile when there is
// no entry and none of `directories` (the terminfo database's) holds any entry at all, for any
// type but "dumb". Gives nullopt and a message when TERM is empty, and when a database that has
// entries lacks this one or it cannot place the cursor.
std::optional<TerminalProfile> chooseTerminalProfile(const std::string& term, bool utf8,
                                                     const std::vector<std::string>& directories,
                                                     std::string& error);

// The byte that Backspace sends: the entry's kbs when it is the single byte 8 or 127, else the
// tty's erase character (127 unless that is 8). Cannot fail.
std::uint8_t eraseByteOf(const HostStrings& strings, cc_t ttyErase);

// The built-in xterm-compatible profile, for a host without a terminfo database.
TerminalProfile builtInProfile(bool utf8);

}  // namespace host
