#pragma once

#include <cstdint>

// The PC keyboard as the editor sees it: key events with a character and a scan code, waiting
// in a type-ahead buffer.
namespace platform {

// One key press. A key with a character (letters, digits, Enter 13, Esc 27, Backspace 8, Ctrl+C 3
// ...) has it in `character`; a key without one (function, cursor and editing keys, Alt and most
// Ctrl combinations) has character 0 and its PC scan code.
struct KeyEvent {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  // The character was typed as its code page 437 picture (♥ for 3, ⌂ for 127), so it is text
  // and never a control key: a typed ♥ is not Ctrl+C.
  bool typedGlyph = false;
  // The key came within a paste: only a line being typed takes it.
  bool pasted = false;
  bool operator==(const KeyEvent&) const = default;
};

// Makes the event of a key with a character, and of one without.
constexpr KeyEvent characterKey(std::uint8_t character) {
  return KeyEvent{character, 0};
}
constexpr KeyEvent scanKey(std::uint8_t scanCode) {
  return KeyEvent{0, scanCode};
}
// Makes the event of a character typed as its glyph; for bytes 1 to 31 and 127 it differs from
// the control key of the same code.
constexpr KeyEvent glyphKey(std::uint8_t byte) {
  return KeyEvent{byte, 0, true};
}

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Whether a key is waiting in the type-ahead buffer. Never blocks, and does not look at the
  // terminal: waitForKey reads what it has sent.
  virtual bool keyWaiting() = 0;
  // Takes the first waiting key out of the buffer; only called when keyWaiting() is true.
  virtual KeyEvent takeKey() = 0;
  // Blocks until a key is waiting, using no CPU meanwhile; the screen is shown before it blocks.
  virtual void waitForKey() = 0;
  // Waits at most the time for a key, as waitForKey does; whether one is waiting then. A
  // keyboard whose keys are all there already (a script) only looks.
  virtual bool waitForKeyFor(int /*milliseconds*/) { return keyWaiting(); }
  // Throws away every waiting key, those the terminal has sent but not yet delivered included.
  virtual void discardWaitingKeys() = 0;
  // Whether pasted keys are taken (while a line is typed) or dropped (everywhere else, where a
  // pasted letter would run a command). Dropped until told otherwise.
  virtual void acceptPaste(bool /*accept*/) {}
  // Sounds the console's beep.
  virtual void beep() = 0;
  // The break key's default action: restores the terminal and ends the program as SIGINT does.
  // Does not return.
  [[noreturn]] virtual void breakProgram() = 0;
};

}  // namespace platform
