#include "fuzz/key_sequences.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace fuzz {
namespace {

const std::string Escape = "\x1b";

// What xterm, tmux, rxvt and the Linux console send for keys, taken wide on purpose: the
// judgement may call a keyless sequence a possible key, never the other way round.
constexpr std::string_view CsiLetterFinals = "ABCDEFGHPQRSZ";
constexpr std::string_view Ss3Finals = "ABCDEFGHPQRSMXjklmnopqrstuvwxy";
constexpr std::string_view LinuxFunctionLetters = "ABCDE";
constexpr long TildeNumbers[] = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 17,
                                 18, 19, 20, 21, 23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
constexpr long LargestModifier = 8;

// A parameter or intermediate byte (0x20 to 0x3F) stands for itself; any other byte is mostly
// a digit or ';', so that numbers and modifiers come up often.
char parameterByte(std::uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x3F) return static_cast<char>(byte);
  if (byte % 4 == 0) return ';';
  return static_cast<char>('0' + byte % 10);
}

// A final byte (0x40 to 0x7E) stands for itself; any other byte is mapped into that range.
char finalByte(std::uint8_t byte) {
  if (byte >= 0x40 && byte <= 0x7E) return static_cast<char>(byte);
  return static_cast<char>(0x40 + byte % 63);
}

// A number as a key sends it: one byte's value in decimal, so that every number up to 255 is
// one mutation away.
std::string number(ByteReader& input) {
  return std::to_string(input.byte());
}

// Nothing, the modifier alone, or 1 ; modifier, with modifiers around xterm's 1 to 8.
std::string letterParameters(ByteReader& input) {
  std::uint8_t choice = input.byte();
  std::string modifier = std::to_string(choice / 3 % 12);
  if (choice % 3 == 0) return "";
  return choice % 3 == 1 ? modifier : "1;" + modifier;
}

// Up to 63 parameter bytes: longer than any key sends, so over-long sequences come up too.
std::string parameters(ByteReader& input) {
  std::string result;
  for (int count = input.byte() % 64; count > 0; --count) result += parameterByte(input.byte());
  return result;
}

// The ';'-separated fields of a parameter string, or nullopt when it holds another byte.
std::optional<std::vector<std::string>> fields(std::string_view parameters) {
  std::vector<std::string> result(1);
  for (char byte : parameters) {
    if (byte == ';') {
      result.emplace_back();
    } else if (byte >= '0' && byte <= '9') {
      result.back() += byte;
    } else {
      return std::nullopt;
    }
  }
  return result;
}

// The number in a field of digits, held at a ceiling far above any key's number.
long fieldValue(std::string_view field) {
  long value = 0;
  for (char digit : field) value = std::min(value * 10 + (digit - '0'), 1000000L);
  return value;
}

// An empty field may stand for a default; anything else must be one of xterm's modifiers.
bool mayBeModifier(std::string_view field) {
  long value = fieldValue(field);
  return field.empty() || (value >= 1 && value <= LargestModifier);
}

// A letter key has no parameters, the modifier alone (ESC O 5 j) or 1 ; modifier.
bool letterFieldsMayFit(const std::vector<std::string>& parts) {
  if (parts.size() == 1) return mayBeModifier(parts[0]);
  if (parts.size() != 2) return false;
  return (parts[0].empty() || fieldValue(parts[0]) == 1) && mayBeModifier(parts[1]);
}

// A number key has its number, then optionally ; modifier.
bool tildeFieldsMayFit(const std::vector<std::string>& parts) {
  if (parts.size() > 2 || (parts.size() == 2 && !mayBeModifier(parts[1]))) return false;
  return parts[0].empty() || std::ranges::count(TildeNumbers, fieldValue(parts[0])) > 0;
}

bool mayBeKey(std::string_view parameters, char final, std::string_view letterFinals,
              bool tildeKeys) {
  std::optional<std::vector<std::string>> parts = fields(parameters);
  if (!parts) return false;
  if (tildeKeys && final == '~') return tildeFieldsMayFit(*parts);
  return letterFinals.find(final) != std::string_view::npos && letterFieldsMayFit(*parts);
}

CompleteSequence csiSequence(ByteReader& input, const std::string& prefix) {
  std::string held = parameters(input);
  char final = finalByte(input.byte());
  // Without parameters, ESC [ M and ESC [ [ begin a mouse report and a Linux function key.
  if (held.empty() && (final == 'M' || final == '[')) final = 'y';
  return {prefix + Escape + "[" + held + final, mayBeKey(held, final, CsiLetterFinals, true)};
}

CompleteSequence ss3Sequence(ByteReader& input, const std::string& prefix) {
  std::string held = parameters(input);
  char final = finalByte(input.byte());
  return {prefix + Escape + "O" + held + final, mayBeKey(held, final, Ss3Finals, false)};
}

// ESC [ number ~ or ESC [ number ; modifier ~, for any number up to 255.
CompleteSequence numberKey(ByteReader& input, const std::string& prefix) {
  std::string held = number(input);
  std::uint8_t modifier = input.byte();
  if (modifier % 2 == 1) held += ";" + std::to_string(modifier / 2 % 12);
  return {prefix + Escape + "[" + held + "~", mayBeKey(held, '~', CsiLetterFinals, true)};
}

// ESC [ or ESC O, the parameters of a letter key, and any final byte.
CompleteSequence letterKey(ByteReader& input, const std::string& prefix) {
  bool csi = input.byte() % 2 == 0;
  std::string held = letterParameters(input);
  char final = finalByte(input.byte());
  if (held.empty() && csi && (final == 'M' || final == '[')) final = 'y';
  std::string letterFinals{csi ? CsiLetterFinals : Ss3Finals};
  return {prefix + Escape + (csi ? "[" : "O") + held + final,
          mayBeKey(held, final, letterFinals, csi)};
}

CompleteSequence linuxFunctionKey(ByteReader& input, const std::string& prefix) {
  char letter = static_cast<char>(0x20 + input.byte() % 95);
  bool known = LinuxFunctionLetters.find(letter) != std::string_view::npos;
  return {prefix + Escape + "[[" + letter, known};
}

// Button, column and row of an X10 report, each a byte from 32 up.
std::string mouseBytes(ByteReader& input, int count) {
  std::string result;
  for (int index = 0; index < count; ++index) {
    std::uint8_t byte = input.byte();
    result += static_cast<char>(byte < 0x20 ? byte + 0x20 : byte);
  }
  return result;
}

// A byte outside 0x20 to 0x7E, which no CSI or SS3 sequence can hold.
std::uint8_t outsideGrammar(std::uint8_t byte) {
  return byte < 0x20 ? byte : static_cast<std::uint8_t>(0x7F + byte % 0x81);
}

// The range of the byte after a UTF-8 lead byte, which rules out over-long forms, surrogates
// and code points above U+10FFFF.
std::pair<int, int> secondByteRange(int lead) {
  if (lead == 0xE0) return {0xA0, 0xBF};
  if (lead == 0xED) return {0x80, 0x9F};
  if (lead == 0xF0) return {0x90, 0xBF};
  if (lead == 0xF4) return {0x80, 0x8F};
  return {0x80, 0xBF};
}

// A lead byte and fewer continuation bytes than it needs, then a byte that is no continuation.
BrokenSequence brokenUtf8(ByteReader& input, const std::string& prefix) {
  int lead = 0xC2 + input.byte() % (0xF4 - 0xC2 + 1);
  int needed = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  std::string held = prefix + static_cast<char>(lead);
  auto [lowest, highest] = secondByteRange(lead);
  for (int count = input.byte() % needed; count > 0; --count) {
    held += static_cast<char>(lowest + input.byte() % (highest - lowest + 1));
    lowest = 0x80;
    highest = 0xBF;
  }
  std::uint8_t breaker = input.byte();
  return {held, static_cast<std::uint8_t>(breaker < 0x80 ? breaker : breaker | 0x40)};
}

BrokenSequence brokenMouseReport(ByteReader& input, const std::string& prefix) {
  std::string held = prefix + Escape + "[M" + mouseBytes(input, input.byte() % 3);
  return {held, static_cast<std::uint8_t>(input.byte() % 0x20)};
}

// The letters after ESC that begin OSC, DCS, APC, PM and SOS, and their C1 controls.
constexpr std::string_view StringLetters = "]P_^X";
constexpr std::uint8_t StringControls[] = {0x9D, 0x90, 0x9F, 0x9E, 0x98};

std::string stringIntroducer(ByteReader& input, bool utf8Structure) {
  std::uint8_t choice = input.byte();
  std::size_t which = choice % StringLetters.size();
  char control = static_cast<char>(StringControls[which]);
  switch (choice / 5 % 4) {
    case 0:
      return Escape + StringLetters[which];
    case 1:
      return Escape + Escape + StringLetters[which];
    case 2:
      return std::string(1, control);
    default:
      return utf8Structure ? std::string("\xc2") + control : Escape + StringLetters[which];
  }
}

// Up to 255 bytes of content; a byte that would end the string (BEL, CAN, SUB, ESC, or the C1
// ST) is turned into a command letter instead.
std::string stringContent(ByteReader& input, bool utf8Structure) {
  std::string content;
  for (int count = input.byte(); count > 0; --count) {
    std::uint8_t byte = input.byte();
    bool afterC2 = !content.empty() && content.back() == '\xc2';
    bool terminator = byte == 0x07 || byte == 0x18 || byte == 0x1A || byte == 0x1B ||
                      (byte == 0x9C && (afterC2 || !utf8Structure));
    content += terminator ? 'q' : static_cast<char>(byte);
  }
  return content;
}

std::string stringTerminator(ByteReader& input, bool utf8Structure) {
  switch (input.byte() % 3) {
    case 0:
      return "\x07";
    case 1:
      return Escape + "\\";
    default:
      return utf8Structure ? "\xc2\x9c" : "\x9c";
  }
}

// ESC [ 200 ~ begins a bracketed paste, a mode rather than a key, after which letters are
// pasted text: the sequences stand in ESC [ 199 ~ for it.
CompleteSequence withoutPasteStart(CompleteSequence sequence) {
  if (sequence.bytes == std::string(Escape) + "[200~")
    sequence.bytes = std::string(Escape) + "[199~";
  return sequence;
}

CompleteSequence anyCompleteSequence(ByteReader& input) {
  std::uint8_t form = input.byte();
  std::string prefix = form & 8 ? Escape : "";
  switch (form % 8) {
    case 0:
      return csiSequence(input, prefix);
    case 1:
      return ss3Sequence(input, prefix);
    case 2:
      return linuxFunctionKey(input, prefix);
    case 3:
      return {prefix + Escape + "[M" + mouseBytes(input, 3), false};
    case 4:
    case 5:
      return numberKey(input, prefix);
    default:
      return letterKey(input, prefix);
  }
}

}  // namespace

std::string terminalString(ByteReader& input, bool utf8Structure) {
  std::string introducer = stringIntroducer(input, utf8Structure);
  std::string content = stringContent(input, utf8Structure);
  return introducer + content + stringTerminator(input, utf8Structure);
}

CompleteSequence completeSequence(ByteReader& input) {
  return withoutPasteStart(anyCompleteSequence(input));
}

BrokenSequence brokenSequence(ByteReader& input, bool utf8) {
  std::uint8_t form = input.byte();
  std::string prefix = form & 8 ? Escape : "";
  switch (form % 5) {
    case 1:
      return {prefix + Escape + "O" + parameters(input), outsideGrammar(input.byte())};
    case 2:
      return {prefix + Escape + "[[", outsideGrammar(input.byte())};
    case 3:
      return brokenMouseReport(input, prefix);
    case 4:
      if (utf8) return brokenUtf8(input, prefix);
      [[fallthrough]];
    default:
      return {prefix + Escape + "[" + parameters(input), outsideGrammar(input.byte())};
  }
}

}  // namespace fuzz
