#include "console/line_input.h"

#include "platform/line_editor.h"

namespace console {

namespace {

constexpr std::uint8_t PromptMark = '?';
constexpr std::uint8_t LineFeed = 10;

// The value of a signed decimal text: an optional leading minus sign and 1 to maxDigits digits
// with a magnitude of at most maxMagnitude, or the minus sign alone as 0. Ten digits fit in 64
// bits, so the sum cannot overflow before the limits are checked.
std::optional<std::int64_t> parseSigned(std::string_view text, std::size_t maxDigits,
                                        std::int64_t maxMagnitude) {
  text = text.substr(0, text.find('\0'));
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (negative && text.empty()) return 0;
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    magnitude = magnitude * 10 + (digit - '0');
  }
  if (magnitude > maxMagnitude) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

}  // namespace

// The "?" and the echo go out by teletype at the visible cursor, past the tracked cursor, so
// that the prompt and the typed line keep the attributes already in their cells.
std::optional<std::string> LineInput::readLine() {
  platform::TextConsole& console = screen_.console();
  console.teletype(PromptMark);
  keyboard_.discardWaitingKeys();
  std::optional<std::string> line = platform::readLine(console, keyboard_);
  if (line) console.teletype(LineFeed);
  return line;
}

std::optional<std::string> LineInput::readText() {
  std::optional<std::string> line = readLine();
  screen_.syncCursor();
  return line;
}

template <typename Number>
std::optional<Number> LineInput::readNumber(std::optional<Number> (*parse)(std::string_view)) {
  for (;;) {
    std::optional<std::string> line = readLine();
    std::optional<Number> value = line ? parse(*line) : std::nullopt;
    if (line && !value) continue;
    screen_.syncCursor();
    return value;
  }
}

std::optional<std::int16_t> LineInput::readInt16() {
  return readNumber(parseInt16);
}

std::optional<std::int32_t> LineInput::readInt32() {
  return readNumber(parseInt32);
}

std::optional<std::int16_t> parseInt16(std::string_view text) {
  std::optional<std::int64_t> value = parseSigned(text, 5, 32767);
  if (!value) return std::nullopt;
  return static_cast<std::int16_t>(*value);
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
  std::optional<std::int64_t> value = parseSigned(text, 10, 2147483647);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

}  // namespace console
