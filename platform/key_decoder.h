#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keyboard.h"

// Turns the bytes a terminal sends (xterm, tmux, the Linux console) into PC key events.
// A byte-fed state machine with no I/O and no clock of its own: the terminal host gives it the
// bytes with the time they came, and asks it when something held times out.
namespace platform {

// How long a lone Esc, or the start of a sequence or terminal string, waits for the rest unless
// ESCDELAY says otherwise. Long enough for a key's bytes to cross a slow remote link together.
inline constexpr int EscapeTimeoutMilliseconds = 100;
// How long a terminal string or sequence that has begun (its introducer and a byte of its body),
// or a bracketed paste, waits in quiet for its end before it is dropped: a terminal's reply that
// crosses a slow link in pieces is never read as keys.
inline constexpr int StringQuietMilliseconds = 2000;

using DecoderClock = std::chrono::steady_clock;

// What each byte from 128 up stands for when the terminal does not send UTF-8: its Unicode
// character in the locale's character set, or one of the two marks below.
using UpperHalf = std::array<char32_t, 128>;
// The byte stands for nothing that can be typed into a name: it is refused.
inline constexpr char32_t RefusedByte = 0;
// In the ASCII (C, POSIX) locale: the byte begins a UTF-8 character, read whole and refused, so
// that none of its bytes acts as a C1 control.
inline constexpr char32_t Utf8LeadByte = 0x110000;

// ISO 8859-1: every byte stands for the character of the same number.
constexpr UpperHalf latin1UpperHalf() {
  UpperHalf table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char32_t>(0x80 + i);
  return table;
}

// The ASCII locale (C, POSIX), where no byte from 128 up is a character: 128 to 159 are the C1
// controls, the bytes that begin UTF-8 characters are marked Utf8LeadByte, the rest refused.
constexpr UpperHalf asciiUpperHalf() {
  UpperHalf table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    char32_t byte = static_cast<char32_t>(0x80 + i);
    if (byte <= 0x9F) table[i] = byte;
    if (byte >= 0xC2 && byte <= 0xF4) table[i] = Utf8LeadByte;
  }
  return table;
}

struct DecoderSettings {
  // Whether the terminal sends UTF-8; otherwise bytes from 128 up are read through upperHalf.
  bool utf8 = true;
  // The byte the terminal sends for Backspace (the tty's erase character), 127 or 8.
  std::uint8_t eraseByte = 127;
  // How long a lone Esc, or the start of a sequence or string, waits for the rest.
  int escapeWaitMilliseconds = EscapeTimeoutMilliseconds;
  // The characters of the bytes from 128 up when utf8 is false. Unless the locale's character
  // set is known, none is taken: a name never receives a byte the user did not see.
  UpperHalf upperHalf = asciiUpperHalf();
};

class KeyDecoder {
 public:
  explicit KeyDecoder(DecoderSettings settings = {}) : settings_(settings) {}

  // Feeds one byte; the keys it completes are appended to `keys`.
  void feed(std::uint8_t byte, std::vector<KeyEvent>& keys);
  // Feeds bytes that arrived at `now`, from which the time-outs are counted.
  void feed(const std::uint8_t* bytes, std::size_t count, DecoderClock::time_point now,
            std::vector<KeyEvent>& keys);
  // When what is held times out: the escape wait after the last byte, or the string quiet for a
  // string, sequence or paste that has begun. nullopt when nothing is held.
  std::optional<DecoderClock::time_point> deadline() const;
  // Times out what is held (timeOut) when its deadline is not after `now`; a paste left open
  // ends then too.
  void expire(DecoderClock::time_point now, std::vector<KeyEvent>& keys);
  // Whether part of a sequence or of a UTF-8 character is held, waiting for more bytes or the
  // time-out.
  bool pending() const { return state_ != State::Ground; }
  // How long the host lets pass after the last byte, while something is pending, before it calls
  // timeOut: the settings' escape wait.
  int escapeWaitMilliseconds() const { return settings_.escapeWaitMilliseconds; }
  // Ends what is held: a lone Esc becomes the Esc key, ESC ESC Alt+Esc, and an introducer
  // alone its Alt key (ESC [ Alt+[, ESC O Alt+O, ESC ] Alt+], ESC P Alt+P ...); any other
  // unfinished sequence, terminal string or character is dropped whole.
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
    String,            // an OSC, DCS, APC, PM or SOS string, dropped up to its terminator
    StringEscape,      // an ESC inside a string: the start of ST, or the string is cut off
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
  void feedString(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void feedStringEscape(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void feedHighByte(std::uint8_t byte, bool afterEscape, std::vector<KeyEvent>& keys);
  // Acts on a C1 control as on its 7-bit form (CSI, SS3, a string introducer); drops the rest.
  void feedC1(char32_t control);
  void enterString(std::uint8_t introducer);
  // Whether bytes from 128 up follow UTF-8's structure (UTF-8, or the ASCII locale).
  bool utf8Structure() const;
  // Gives the Alt key of the introducer that is held alone (ESC [, ESC ] ...), if any.
  void emitLoneIntroducer(std::vector<KeyEvent>& keys);
  void startUtf8(std::uint8_t lead, bool dropCharacter);
  void feedUtf8(std::uint8_t byte, std::vector<KeyEvent>& keys);
  // Drops what is held and decodes the byte that broke it as the start of something new.
  void restartWith(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void enter(State state);
  // Whether what is held has begun as a string or sequence, so that a pause does not end it.
  bool begun() const;
  void feedByte(std::uint8_t byte, std::vector<KeyEvent>& keys);
  void markPasted(std::vector<KeyEvent>& keys, std::size_t from);
  // Marks the keys from `from` on as pasted, dropping those that are not characters that can be
  // typed into a line, so that a paste never presses Enter.

  DecoderSettings settings_;
  State state_ = State::Ground;
  // The parameter and intermediate bytes of the sequence being read.
  std::vector<std::uint8_t> parameters_;
  // Whether the sequence came after an extra ESC, which adds Alt to its key.
  bool altPrefix_ = false;
  // The byte after ESC that began the sequence or string ('[', 'O', ']', 'P' ...); 0 when it
  // came as a C1 control or after ESC ESC, which leaves no Alt key of its own.
  std::uint8_t introducer_ = 0;
  // Whether the string has held anything, and whether its last byte was 0xC2 (the first half of
  // a UTF-8 ST).
  bool stringHasContent_ = false;
  bool stringAfterC2_ = false;
  // The bytes still awaited: UTF-8 continuation bytes, or the bytes of a mouse report.
  int bytesAwaited_ = 0;
  // The UTF-8 character so far, the range its next byte must fall in, and whether the character
  // is dropped when complete (it followed an ESC).
  char32_t codePoint_ = 0;
  std::uint8_t nextLowest_ = 0x80;
  std::uint8_t nextHighest_ = 0xBF;
  bool dropCharacter_ = false;
  // Whether a bracketed paste is under way, and when the last byte came.
  bool pasting_ = false;
  DecoderClock::time_point lastByte_{};
};

}  // namespace platform
