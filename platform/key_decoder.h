#pragma once

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"

// Turns the bytes a terminal sends (xterm, tmux, the Linux console) into PC key events.
// A byte-fed state machine with no I/O: the terminal host feeds it and runs its time-out.
namespace platform {

// How long a lone Esc, or the start of a sequence, waits for the rest.
inline constexpr int EscapeTimeoutMilliseconds = 40;

struct DecoderSettings {
  // Whether the terminal sends UTF-8; otherwise bytes from 128 up are taken as ISO 8859-1.
  bool utf8 = true;
  // The byte the terminal sends for Backspace (the tty's erase character), 127 or 8.
  std::uint8_t eraseByte = 127;
  // How long a lone Esc, or the start of a sequence, waits for the rest.
  int escapeWaitMilliseconds = EscapeTimeoutMilliseconds;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(DecoderSettings settings = {}) : settings_(settings) {}

  // Feeds one byte; the keys it completes are appended to `keys`.
  void feed(std::uint8_t byte, std::vector<KeyEvent>& keys);
  // Whether part of a sequence or of a UTF-8 character is held, waiting for more bytes or the
  // time-out.
  bool pending() const { return state_ != State::Ground; }
  // Ends what is held: a lone Esc becomes the Esc key, ESC [ Alt+[, ESC O Alt+O, ESC ESC
  // Alt+Esc; any other unfinished sequence or character is dropped whole.
  void timeOut(std::vector<KeyEvent>& keys);

 private:
  enum class State {
    Ground,            // nothing held
    Escape,            // ESC
    EscapeEscape,      // ESC ESC: Alt+Esc, or Alt with a sequence to come
    Csi,               // ESC [ and its parameter bytes
    Ss3,               // ESC O and its parameter bytes
    LinuxFunction,     // ESC [ [, waiting for the letter of F1 to F5
    MouseReport,       // ESC [ M, waiting for its three bytes
    OverlongSequence,  // a sequence too long to hold, dropped up to its final byte
    Utf8,              // the start of a UTF-8 character
  };

  void feedGround(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void feedEscape(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void feedEscapeEscape(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void feedSequence(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void finishSequence(std::uint8_t final, std::vector<KeyEvent>& keys);
  void feedLinuxFunction(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void feedMouseReport(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void feedOverlong(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void startUtf8(std::uint8_t lead, bool dropCharacter);
  void feedUtf8(std::uint8_t byte, std::vector<KeyEvent>& keys);
  // Drops what is held and decodes the byte that broke it as the start of something new.
  void restartWith(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void enter(State state);

  DecoderSettings settings_;
  State state_ = State::Ground;
  // The parameter and intermediate bytes of the sequence being read.
  std::vector<std::uint8_t> parameters_;
  // Whether the sequence came after an extra ESC, which adds Alt to its key.
  bool altPrefix_ = false;
  // The bytes still awaited: UTF-8 continuation bytes, or the bytes of a mouse report.
  int bytesAwaited_ = 0;
  // The UTF-8 character so far, the range its next byte must fall in, and whether the character
  // is dropped when complete (it followed an ESC).
  char32_t codePoint_ = 0;
  std::uint8_t nextLowest_ = 0x80;
  std::uint8_t nextHighest_ = 0xBF;
  bool dropCharacter_ = false;
};

}  // namespace platform
