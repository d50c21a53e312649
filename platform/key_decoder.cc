#include "platform/key_decoder.h"

#include <algorithm>
#include <optional>
#include <string_view>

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

// The bytes that follow ESC to begin OSC (]), DCS (P), APC (_), PM (^) and SOS (X).
bool isStringIntroducer(std::uint8_t byte) {
  return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

bool isC1(char32_t character) {
  return character >= 0x80 && character <= 0x9F;
}

constexpr char32_t C1Csi = 0x9B;
constexpr char32_t C1Ss3 = 0x8F;
constexpr char32_t C1StringTerminator = 0x9C;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t Cancel = 0x18;
constexpr std::uint8_t Substitute = 0x1A;

// The parameters of the sequences (CSI 200 ~ and CSI 201 ~) around a bracketed paste.
constexpr std::string_view PasteStart = "200";
constexpr std::string_view PasteEnd = "201";

bool parametersAre(const std::vector<std::uint8_t>& bytes, std::string_view text) {
  return std::equal(bytes.begin(), bytes.end(), text.begin(), text.end());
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

// Appends the character key of a typed character that code page 437 holds. A picture of a
// control byte (♥ for 3) is marked as typed, so that it is never taken for the control key.
void emitCharacter(char32_t character, std::vector<KeyEvent>& keys) {
  std::optional<std::uint8_t> byte = unicodeToCp437(character);
  if (!byte) return;
  bool picture = *byte < 0x20 || *byte == 0x7F;
  keys.push_back(picture ? glyphKey(*byte) : characterKey(*byte));
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  std::size_t before = keys.size();
  bool wasPasting = pasting_;
  feedByte(byte, keys);
  if (wasPasting || pasting_) markPasted(keys, before);
}

void KeyDecoder::feed(const std::uint8_t* bytes, std::size_t count, DecoderClock::time_point now,
                      std::vector<KeyEvent>& keys) {
  if (count > 0) lastByte_ = now;
  for (std::size_t i = 0; i < count; ++i) feed(bytes[i], keys);
}

std::optional<DecoderClock::time_point> KeyDecoder::deadline() const {
  int quiet = std::max(StringQuietMilliseconds, settings_.escapeWaitMilliseconds);
  if (pending()) {
    int wait = begun() ? quiet : settings_.escapeWaitMilliseconds;
    return lastByte_ + std::chrono::milliseconds(wait);
  }
  if (pasting_) return lastByte_ + std::chrono::milliseconds(quiet);
  return std::nullopt;
}

// A paste whose end never came ends after the quiet, so that keys act again.
void KeyDecoder::expire(DecoderClock::time_point now, std::vector<KeyEvent>& keys) {
  std::optional<DecoderClock::time_point> due = deadline();
  if (!due || now < *due) return;
  if (!pending()) {
    pasting_ = false;
    return;
  }
  std::size_t before = keys.size();
  timeOut(keys);
  if (pasting_) markPasted(keys, before);
}

bool KeyDecoder::begun() const {
  switch (state_) {
    case State::String:
    case State::StringEscape:
      return stringHasContent_;
    case State::Csi:
    case State::Ss3:
      return !parameters_.empty();
    case State::LinuxFunction:
    case State::MouseReport:
    case State::OverlongSequence:
      return true;
    default:
      return false;
  }
}

// Within a paste only characters are kept: a pasted line end, Tab, Esc or cursor key does
// nothing.
void KeyDecoder::markPasted(std::vector<KeyEvent>& keys, std::size_t from) {
  std::size_t kept = from;
  for (std::size_t i = from; i < keys.size(); ++i) {
    KeyEvent key = keys[i];
    bool character = key.typedGlyph || (key.character >= 32 && key.character != 127);
    if (!character) continue;
    key.pasted = true;
    keys[kept++] = key;
  }
  keys.resize(kept);
}

void KeyDecoder::feedByte(std::uint8_t byte, std::vector<KeyEvent>& keys) {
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
    case State::String:
      return feedString(byte, keys);
    case State::StringEscape:
      return feedStringEscape(byte, keys);
    case State::Utf8:
      return feedUtf8(byte, keys);
  }
}

// Alt+[, Alt+O, Alt+], Alt+P ... send the two bytes that also begin a sequence or a string:
// they are told apart by nothing following within the escape wait.
void KeyDecoder::timeOut(std::vector<KeyEvent>& keys) {
  if (state_ == State::Escape) keys.push_back(characterKey(Escape));
  if (state_ == State::EscapeEscape) keys.push_back(scanKey(1));
  bool sequence = state_ == State::Csi || state_ == State::Ss3;
  bool string = state_ == State::String || state_ == State::StringEscape;
  // An ESC after the introducer alone was most likely the start of an ST that did not follow.
  if ((sequence && parameters_.empty()) || (string && !stringHasContent_)) {
    emitLoneIntroducer(keys);
  }
  enter(State::Ground);
}

void KeyDecoder::emitLoneIntroducer(std::vector<KeyEvent>& keys) {
  if (introducer_ == 0) return;
  if (std::optional<std::uint8_t> scanCode = altCharacterScanCode(introducer_)) {
    keys.push_back(scanKey(*scanCode));
  }
}

void KeyDecoder::enter(State state) {
  state_ = state;
  parameters_.clear();
  altPrefix_ = false;
  introducer_ = 0;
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
  feedHighByte(byte, false, keys);
}

// A byte from 128 up is a C1 control or part of a character, read in the locale's character
// set; after ESC a character has no Alt code and is dropped, but a C1 control still acts.
void KeyDecoder::feedHighByte(std::uint8_t byte, bool afterEscape, std::vector<KeyEvent>& keys) {
  if (settings_.utf8) {
    if (isC1(byte)) return feedC1(byte);
    return startUtf8(byte, afterEscape);
  }
  char32_t meaning = settings_.upperHalf[byte - 0x80];
  if (meaning == Utf8LeadByte) return startUtf8(byte, true);
  if (isC1(meaning)) return feedC1(meaning);
  if (!afterEscape && meaning != RefusedByte) emitCharacter(meaning, keys);
}

void KeyDecoder::feedC1(char32_t control) {
  enter(State::Ground);
  if (control == C1Csi) enter(State::Csi);
  if (control == C1Ss3) enter(State::Ss3);
  // DCS, SOS, OSC, PM and APC.
  if (control == 0x90 || control == 0x98 || control >= 0x9D) enterString(0);
}

void KeyDecoder::enterString(std::uint8_t introducer) {
  enter(State::String);
  introducer_ = introducer;
  stringHasContent_ = false;
  stringAfterC2_ = false;
}

bool KeyDecoder::utf8Structure() const {
  return settings_.utf8 || settings_.upperHalf[0xC2 - 0x80] == Utf8LeadByte;
}

// A string ends with ST (ESC \ or the C1 control), or BEL as xterm allows; CAN and SUB cancel
// it. Nothing in it is held or read, whatever its length: the escape wait ends one that stops.
void KeyDecoder::feedString(std::uint8_t byte, std::vector<KeyEvent>&) {
  if (byte == Bell || byte == Cancel || byte == Substitute) return enter(State::Ground);
  if (byte == Escape) {
    state_ = State::StringEscape;
    return;
  }
  bool c1Terminator = utf8Structure()
                          ? stringAfterC2_ && byte == C1StringTerminator
                          : byte >= 0x80 && settings_.upperHalf[byte - 0x80] == C1StringTerminator;
  if (c1Terminator) return enter(State::Ground);
  stringAfterC2_ = byte == 0xC2;
  stringHasContent_ = true;
}

// ESC \ ends the string. Any other ESC cuts it off and begins a key of its own; when the string
// held nothing, its introducer was an Alt key typed just before.
void KeyDecoder::feedStringEscape(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte == '\\') return enter(State::Ground);
  if (!stringHasContent_) emitLoneIntroducer(keys);
  enter(State::Escape);
  feedEscape(byte, keys);
}

// ESC and one key is that key with Alt; ESC also begins CSI, SS3 and ESC-prefixed sequences.
void KeyDecoder::feedEscape(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte == '[' || byte == 'O') {
    enter(byte == '[' ? State::Csi : State::Ss3);
    introducer_ = byte;
    return;
  }
  if (isStringIntroducer(byte)) return enterString(byte);
  if (byte == Escape) return enter(State::EscapeEscape);
  enter(State::Ground);
  if (byte >= 0x80) return feedHighByte(byte, true, keys);
  std::optional<std::uint8_t> scanCode = altCharacterScanCode(byte);
  if (byte == settings_.eraseByte) scanCode = 14;
  if (byte == '\t') scanCode = 15;                  // the Linux console's Shift+Tab
  if (byte == '\r' || byte == '\n') scanCode = 28;  // Alt+Enter, and Alt before Ctrl+Enter
  if (scanCode) keys.push_back(scanKey(*scanCode));
}

// tmux sends Alt with a key that has a sequence as ESC and the sequence. A string after ESC ESC
// is a terminal's string just after an Esc, and is dropped as any string.
void KeyDecoder::feedEscapeEscape(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  if (byte == '[' || byte == 'O') {
    enter(byte == '[' ? State::Csi : State::Ss3);
    altPrefix_ = true;
    return;
  }
  if (isStringIntroducer(byte)) return enterString(0);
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
  // A paste ends at its end mark even right after a pasted Esc.
  bool pasteStart = !altPrefix_ && parametersAre(parameters_, PasteStart);
  if (csi && final == '~' && (pasteStart || parametersAre(parameters_, PasteEnd))) {
    pasting_ = pasteStart;
    return enter(State::Ground);
  }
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

// A continuation byte out of the range the character allows is dropped with it; any other byte
// that breaks the character begins something new.
void KeyDecoder::feedUtf8(std::uint8_t byte, std::vector<KeyEvent>& keys) {
  bool continuation = byte >= 0x80 && byte <= 0xBF;
  if (continuation && (byte < nextLowest_ || byte > nextHighest_)) return enter(State::Ground);
  if (!continuation) return restartWith(byte, keys);
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  nextLowest_ = 0x80;
  nextHighest_ = 0xBF;
  if (--bytesAwaited_ > 0) return;
  enter(State::Ground);
  if (isC1(codePoint_)) return feedC1(codePoint_);
  if (!dropCharacter_) emitCharacter(codePoint_, keys);
}

}  // namespace platform
