// Fuzz target of the number conversions of the line input: parseInt16 and parseInt32 agree on
// every text with a plain model of the texts they accept. The input is the text itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_input.h"
#include "fuzz/fuzz_input.h"

namespace {

using fuzz::require;

// The model: an optional minus sign as the very first character, then 1 to maxDigits digits
// whose magnitude, compared as text with leading zeros dropped, is at most `largest`; or the
// minus sign alone, which is 0. A text ends at its first zero byte.
std::optional<long long> modelParse(std::string_view text, std::size_t maxDigits,
                                    std::string_view largest) {
  text = text.substr(0, text.find('\0'));
  if (text == "-") return 0;
  bool negative = text.starts_with('-');
  std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::string_view magnitude =
      digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  if (magnitude.size() > largest.size()) return std::nullopt;
  if (magnitude.size() == largest.size() && magnitude > largest) return std::nullopt;
  long long value = magnitude.empty() ? 0 : std::stoll(std::string(magnitude));
  return negative ? -value : value;
}

template <typename Integer>
void checkAgainstModel(std::optional<Integer> parsed, std::optional<long long> model,
                       const char* property) {
  require(parsed.has_value() == model.has_value(), property);
  if (parsed) require(*parsed == *model, property);
}

// Every number of the conversion's range, written in decimal, reads back as itself.
void checkRoundTrip(std::uint32_t bits) {
  auto value16 = static_cast<std::int16_t>(bits);
  if (value16 != INT16_MIN) {
    require(console::parseInt16(std::to_string(value16)) == value16, "16-bit round trip");
  }
  auto value32 = static_cast<std::int32_t>(bits);
  if (value32 != INT32_MIN) {
    require(console::parseInt32(std::to_string(value32)) == value32, "32-bit round trip");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::int16_t> parsed16 = console::parseInt16(text);
  std::optional<std::int32_t> parsed32 = console::parseInt32(text);
  checkAgainstModel(parsed16, modelParse(text, 5, "32767"), "parseInt16 agrees with the model");
  checkAgainstModel(parsed32, modelParse(text, 10, "2147483647"),
                    "parseInt32 agrees with the model");
  if (parsed16) require(parsed32 == *parsed16, "a 16-bit number reads the same in 32 bits");
  std::uint32_t bits = 0;
  for (std::size_t index = 0; index < std::min<std::size_t>(size, 4); ++index) {
    bits = bits << 8 | data[index];
  }
  checkRoundTrip(bits);
  return 0;
}
