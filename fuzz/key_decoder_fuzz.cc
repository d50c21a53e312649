// Fuzz target of the key decoder. Whatever the terminal sends, the decoder never crashes, a
// time-out always leaves nothing held, no key comes out of a sequence that names no key or that
// a stray byte breaks off, and no key at all comes out of a terminal string (OSC, DCS, APC, PM,
// SOS, by ESC or C1): the letters around such a sequence or string are all that is read.
//
// The first input byte chooses the settings and the kind of input:
//   bit 0   no UTF-8: ISO 8859-1, or with bit 7 the ASCII locale   bit 1   Backspace sends 8
//   bits 2-3  0: raw bytes, 1: complete sequences, 2: broken sequences, 3: terminal strings
//   bits 4-7  for raw bytes, a time-out before every n-th byte (0: only at the end)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/key_sequences.h"
#include "platform/key_decoder.h"

namespace {

using fuzz::ByteReader;
using fuzz::require;
using platform::DecoderSettings;
using platform::KeyDecoder;
using platform::KeyEvent;
using Keys = std::vector<KeyEvent>;

constexpr char Marker = 'x';
constexpr KeyEvent MarkerKey = platform::characterKey(Marker);

void checkKey(const KeyEvent& key) {
  require((key.character == 0) != (key.scanCode == 0),
          "a key has either a character or a scan code");
}

// On a copy, so that the decoder goes on undisturbed: a time-out gives at most the held key
// and none when nothing is held, leaves nothing held, and a letter then reads as itself.
void checkTimeOut(const KeyDecoder& decoder) {
  KeyDecoder copy = decoder;
  Keys keys;
  copy.timeOut(keys);
  require(!copy.pending(), "nothing is held after a time-out");
  require(keys.size() <= (decoder.pending() ? 1u : 0u), "a time-out gives at most one key");
  keys.clear();
  copy.feed(Marker, keys);
  // A paste left open goes on past the escape wait (only its quiet ends it): the letter is then
  // pasted text.
  if (keys.size() == 1) keys[0].pasted = false;
  require(keys == Keys{MarkerKey}, "after a time-out a letter reads as itself");
}

// Feeds one byte and checks what holds after any byte.
void feedChecked(KeyDecoder& decoder, std::uint8_t byte, Keys& keys) {
  bool printableInGround = !decoder.pending() && byte >= 0x20 && byte <= 0x7E;
  std::size_t before = keys.size();
  decoder.feed(byte, keys);
  require(keys.size() - before <= 2, "one byte completes at most two keys");
  if (printableInGround) {
    // Within a paste it is the same key, marked as pasted.
    KeyEvent last = keys.size() == before + 1 ? keys.back() : KeyEvent{};
    last.pasted = false;
    require(keys.size() == before + 1 && last == platform::characterKey(byte),
            "a printable byte outside any sequence is its own key");
  }
  for (std::size_t index = before; index < keys.size(); ++index) checkKey(keys[index]);
  checkTimeOut(decoder);
}

// The keys of the bytes on a fresh decoder, with the time-out at the end.
Keys decode(DecoderSettings settings, std::string_view bytes) {
  KeyDecoder decoder(settings);
  Keys keys;
  for (char byte : bytes) feedChecked(decoder, static_cast<std::uint8_t>(byte), keys);
  decoder.timeOut(keys);
  return keys;
}

// Raw bytes, split by time-outs as a slow link splits what the terminal sends.
void fuzzRawBytes(DecoderSettings settings, int period, std::string_view bytes) {
  KeyDecoder decoder(settings);
  Keys keys;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    if (period > 0 && index % period == static_cast<std::size_t>(period - 1)) {
      decoder.timeOut(keys);
    }
    feedChecked(decoder, static_cast<std::uint8_t>(bytes[index]), keys);
  }
  decoder.timeOut(keys);
  require(!decoder.pending(), "nothing is held after the last time-out");
}

std::string marked(std::string_view bytes) {
  return Marker + std::string(bytes) + Marker;
}

// x, a whole sequence, x: the two letters, with at most one key between them, and none when
// the sequence cannot name a key.
void fuzzCompleteSequence(DecoderSettings settings, ByteReader& input) {
  fuzz::CompleteSequence sequence = fuzz::completeSequence(input);
  Keys keys = decode(settings, marked(sequence.bytes));
  require(keys.size() >= 2 && keys.front() == MarkerKey && keys.back() == MarkerKey,
          "the letters around a sequence stay letters");
  require(keys.size() <= (sequence.mayBeKey ? 3u : 2u), "a keyless sequence gives no key");
}

// x, the start of a sequence, the byte that breaks it, x: the same keys as x alone followed by
// the breaking byte and x on a fresh decoder. Nothing held before the break comes out.
void fuzzBrokenSequence(DecoderSettings settings, ByteReader& input) {
  fuzz::BrokenSequence sequence = fuzz::brokenSequence(input, settings.utf8);
  std::string breaker(1, static_cast<char>(sequence.breaker));
  Keys keys = decode(settings, marked(sequence.held + breaker));
  Keys expected = {MarkerKey};
  for (const KeyEvent& key : decode(settings, breaker + Marker)) expected.push_back(key);
  require(keys == expected, "a broken sequence gives no key; its breaker reads as if alone");
}

// x, a terminal string, x: the two letters and nothing else, whatever the string holds.
void fuzzTerminalString(DecoderSettings settings, ByteReader& input) {
  bool utf8Structure = settings.utf8 || settings.upperHalf == platform::asciiUpperHalf();
  Keys keys = decode(settings, marked(fuzz::terminalString(input, utf8Structure)));
  require(keys == (Keys{MarkerKey, MarkerKey}), "no letter inside a terminal string is a key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader input(data, size);
  std::uint8_t header = input.byte();
  DecoderSettings settings{
      .utf8 = (header & 1) == 0,
      .eraseByte = static_cast<std::uint8_t>(header & 2 ? 8 : 127),
      .upperHalf = header & 0x80 ? platform::asciiUpperHalf() : platform::latin1UpperHalf()};
  int kind = (header >> 2) & 3;
  if (kind == 0) {
    fuzzRawBytes(settings, header >> 4, input.rest());
    return 0;
  }
  do {
    if (kind == 1) fuzzCompleteSequence(settings, input);
    if (kind == 2) fuzzBrokenSequence(settings, input);
    if (kind == 3) fuzzTerminalString(settings, input);
  } while (!input.atEnd());
  return 0;
}
