#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace platform {

// Shows a key in failure messages as {character, scan code}, with "glyph" for a typed picture.
inline void PrintTo(const KeyEvent& key, std::ostream* out) {
  *out << "{" << int{key.character} << ", " << int{key.scanCode}
       << (key.typedGlyph ? ", glyph}" : "}");
}

// What the key decoder's tests share: rows of {input, expected keys} and their decoding.
namespace key_decoder_test {

using Keys = std::vector<KeyEvent>;

// A row of input and the keys it gives. Inputs are written as in terminal documentation: \E is
// ESC (spelt "\\E" in the source); every other byte stands for itself.
struct Case {
  std::string input;
  Keys keys;
};

constexpr KeyEvent ch(std::uint8_t character) {
  return characterKey(character);
}
constexpr KeyEvent scan(std::uint8_t scanCode) {
  return scanKey(scanCode);
}
constexpr KeyEvent glyph(std::uint8_t byte) {
  return glyphKey(byte);
}

inline std::string bytesOf(std::string_view input) {
  std::string bytes;
  for (std::size_t i = 0; i < input.size(); ++i) {
    bool escape = input.substr(i, 2) == "\\E";
    bytes += escape ? '\x1b' : input[i];
    i += escape ? 1 : 0;
  }
  return bytes;
}

// Feeds the input byte by byte and ends it with the time-out if something is left pending.
inline Keys decode(std::string_view input, DecoderSettings settings = {}) {
  KeyDecoder decoder(settings);
  Keys keys;
  for (char byte : bytesOf(input)) decoder.feed(static_cast<std::uint8_t>(byte), keys);
  if (decoder.pending()) decoder.timeOut(keys);
  return keys;
}

inline void expectCases(const std::vector<Case>& cases, DecoderSettings settings = {}) {
  for (const Case& row : cases) EXPECT_EQ(decode(row.input, settings), row.keys) << row.input;
}

}  // namespace key_decoder_test
}  // namespace platform
