#include "platform/key_decoder.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/key_tables.h"

namespace platform {
namespace {

constexpr std::uint8_t Escape = 0x1B;
// No key sends more; a longer sequence is garbage and is not held, only skipped.
constexpr std::size_t MaxSequenceBytes = 32;

// The byte classes of the CSI grammar: parameters and intermediates, then one final byte.
bool isParameterOrIntermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool isFinal(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The numbers of a parameter string; keys use at most two, such as 15;5.
struct Parameters {
  int count = 0;
  int values[2] = {0, 0};
};

// Reads one or two numbers separated by ';'. nullopt for anything a key never sends:
// intermediates, private markers (< ? =), empty or over-long numbers, more than two numbers.
std::optional<Parameters> parseParameters(const std::vector<std::uint8_t>& bytes) {
  Parameters result;
  if (bytes.empty()) return result;
  result.count = 1;
  int digits = 0;
  for (std::uint8_t byte : bytes) {
    if (byte == ';' && digits > 0 && result.count < 2) {
      ++result.count;
      digits = 0;
    } else if (byte >= '0' && byte <= '9' && digits < 4) {
      int& value = result.values[result.count - 1];
      value = value * 10 + (byte - '0');
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return result;
}

// The modifier bits of xterm's parameter m (2 Shift, 3 Alt, 5 Ctrl ... 8 all three).
std::optional<int> modifierBits(int parameter) {
  if (parameter < 1 || parameter > LargestModifierParameter) return std::nullopt;
  return parameter - 1;
}

// The modifiers of a letter-final key: none, 1;m (\E[1;5A), or m alone (\EO5j).
std::optional<int> letterModifiers(const Parameters& parameters) {
  if (parameters.count == 0) return 0;
  if (parameters.count == 1) return modifierBits(parameters.values[0]);
  if (parameters.values[0] != 1) return std::nullopt;
  return modifierBits(parameters.values[1]);
}

// Adds the sequence's modifiers to its key; nullopt when either is unknown.
std::optional<SequenceKey> withModifiers(std::optional<SequenceKey> key,
                                         std::optional<int> modifiers) {
  if (!key || !modifiers) return std::nullopt;
  key->modifiers |= *modifiers;
  return key;
}

// ESC [ number ~ and ESC [ number ; m ~.
std::optional<SequenceKey> tildeKey(const Parameters& parameters) {
  if (parameters.count == 0) return std::nullopt;
  std::optional<int> modifiers = parameters.count == 2 ? modifierBits(parameters.values[1]) : 0;
  return withModifiers(csiTildeKey(parameters.values[0]), modifiers);
}

std::optional<SequenceKey> csiSequenceKey(const std::vector<std::uint8_t>& bytes,
                                          std::uint8_t final) {
  std::optional<Parameters> parameters = parseParameters(bytes);
  if (!parameters) return std::nullopt;
  if (final == '~') return tildeKey(*parameters);
  return withModifiers(csiLetterKey(final), letterModifiers(*parameters));
}

std::optional<SequenceKey> ss3SequenceKey(const std::vector<std::uint8_t>& bytes,
                                          std::uint8_t final) {
  std::optional<Parameters> parameters = parseParameters(bytes);
  if (!parameters) return std::nullopt;
  return withModifiers(ss3Key(final), letterModifiers(*parameters));
}

// Appends the key's event, with Alt added for an ESC-prefixed sequence; a combination the PC
// has no key for gives nothing.
void emitKey(std::optional<SequenceKey> key, bool altPrefix, std::vector<KeyEvent>& keys) {
  if (!key) return;
  int modifiers = key->modifiers | (altPrefix ? AltModifier : 0);
  if (std::optional<KeyEvent> event = pcKeyEvent(key->key, modifiers)) keys.push_back(*event);
}

// Appends the character key of a typed character that code page 437 holds.
void emitCharacter(char32_t character, std::vector<KeyEvent>& keys) {
  if (std::optional<std::uint8_t> byte = unicodeToCp437(character)) {
    keys.push_back(characterKey(*byte));
  }
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  switch (state_) {
    case State::Ground:
      return feedGround(byte, keys);
    case State::Escape:
      return feedEscape(byte, keys);
    case State::EscapeEscape:
      return feedEscapeEscape(byte, keys);
    case State::Csi:
    case State::Ss3:
      return feedSequence(byte, keys);
    case State::LinuxFunction:
      return feedLinuxFunction(byte, keys);
    case State::MouseReport:
      return feedMouseReport(byte, keys);
    case State::OverlongSequence:
      return feedOverlong(byte, keys);
    case State::Utf8:
      return feedUtf8(byte, keys);
  }
}

void KeyDecoder::timeOut(std::vector<KeyEvent>& keys) {
  bool bareIntroducer = parameters_.empty() && !altPrefix_;
  if (state_ == State::Escape) keys.push_back(characterKey(Escape));
  if (state_ == State::EscapeEscape) keys.push_back(scanKey(1));
  // Alt+[ and Alt+O send the two bytes that also begin CSI and SS3.
  if (state_ == State::Csi && bareIntroducer) keys.push_back(scanKey(26));
  if (state_ == State::Ss3 && bareIntroducer) keys.push_back(scanKey(24));
  enter(State::Ground);
}

void KeyDecoder::enter(State state) {
  state_ = state;
  parameters_.clear();
  altPrefix_ = false;
}

void KeyDecoder::restartWith(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  enter(State::Ground);
  feedGround(byte, keys);
}

// Control bytes are characters as the PC's Ctrl keys give them, except the two Backspaces and
// NUL, which the PC reports as Ctrl+2 with no character.
void KeyDecoder::feedGround(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte == Escape) return enter(State::Escape);
  if (byte == 0) return keys.push_back(scanKey(3));
  if (byte == settings_.eraseByte) return keys.push_back(characterKey(8));
  if (byte == 8 || byte == 127) return keys.push_back(characterKey(127));
  if (byte < 0x80) return keys.push_back(characterKey(byte));
  if (!settings_.utf8) return emitCharacter(byte, keys);
  startUtf8(byte, false);
}

// ESC and one key is that key with Alt; ESC also begins CSI, SS3 and ESC-prefixed sequences.
void KeyDecoder::feedEscape(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte == '[') return enter(State::Csi);
  if (byte == 'O') return enter(State::Ss3);
  if (byte == Escape) return enter(State::EscapeEscape);
  enter(State::Ground);
  if (byte >= 0x80) {
    if (settings_.utf8) startUtf8(byte, true);
    return;
  }
  std::optional<std::uint8_t> scanCode = altCharacterScanCode(byte);
  if (byte == settings_.eraseByte) scanCode = 14;
  if (byte == '\t') scanCode = 15;                  // the Linux console's Shift+Tab
  if (byte == '\r' || byte == '\n') scanCode = 28;  // Alt+Enter, and Alt before Ctrl+Enter
  if (scanCode) keys.push_back(scanKey(*scanCode));
}

// tmux sends Alt with a key that has a sequence as ESC and the sequence.
void KeyDecoder::feedEscapeEscape(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte == '[' || byte == 'O') {
    enter(byte == '[' ? State::Csi : State::Ss3);
    altPrefix_ = true;
    return;
  }
  keys.push_back(scanKey(1));
  restartWith(byte, keys);
}

void KeyDecoder::feedSequence(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (isFinal(byte)) return finishSequence(byte, keys);
  if (!isParameterOrIntermediate(byte)) return restartWith(byte, keys);
  parameters_.push_back(byte);
  if (parameters_.size() + 3 > MaxSequenceBytes) enter(State::OverlongSequence);
}

void KeyDecoder::finishSequence(std::uint8_t final, std::vector<KeyEvent>& keys) {
  bool csi = state_ == State::Csi;
  if (csi && parameters_.empty() && final == 'M') {
    enter(State::MouseReport);
    bytesAwaited_ = 3;
    return;
  }
  if (csi && parameters_.empty() && final == '[') return enter(State::LinuxFunction);
  std::optional<SequenceKey> key =
      csi ? csiSequenceKey(parameters_, final) : ss3SequenceKey(parameters_, final);
  emitKey(key, altPrefix_, keys);
  enter(State::Ground);
}

void KeyDecoder::feedLinuxFunction(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte < 0x20 || byte >= 0x7F) return restartWith(byte, keys);
  emitKey(linuxFunctionKey(byte), altPrefix_, keys);
  enter(State::Ground);
}

// An X10 mouse report: button, column and row, each a byte from 32 up.
void KeyDecoder::feedMouseReport(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte < 0x20) return restartWith(byte, keys);
  if (--bytesAwaited_ == 0) enter(State::Ground);
}

void KeyDecoder::feedOverlong(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (isFinal(byte)) return enter(State::Ground);
  if (!isParameterOrIntermediate(byte)) restartWith(byte, keys);
}

// Sets up the reading of a UTF-8 character from its first byte. The range of the second byte
// rules out over-long forms, surrogates and code points above U+10FFFF. A byte that cannot begin
// a character is dropped.
void KeyDecoder::startUtf8(std::uint8_t lead, bool dropCharacter) {
  if (lead < 0xC2 || lead > 0xF4) return;
  enter(State::Utf8);
  bytesAwaited_ = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  codePoint_ = lead & (0x3F >> bytesAwaited_);
  nextLowest_ = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  nextHighest_ = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  dropCharacter_ = dropCharacter;
}

void KeyDecoder::feedUtf8(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte < nextLowest_ || byte > nextHighest_) return restartWith(byte, keys);
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  nextLowest_ = 0x80;
  nextHighest_ = 0xBF;
  if (--bytesAwaited_ > 0) return;
  enter(State::Ground);
  if (!dropCharacter_) emitCharacter(codePoint_, keys);
}

}  // namespace platform
