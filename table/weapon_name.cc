#include "table/weapon_name.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "data/weapon_field.h"
#include "platform/cp437.h"

namespace table {

namespace {

// The number of bytes of the character a lead byte starts, or 0 when it starts none.
std::size_t sequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the character at `at` and moves past it; nullopt (not moving) for bytes that are not
// well-formed UTF-8: a stray or missing continuation byte, an overlong form, a surrogate, or a
// code above U+10FFFF.
std::optional<char32_t> decodeAt(std::string_view text, std::size_t& at) {
  auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = sequenceLength(lead);
  if (length == 0 || at + length > text.size()) return std::nullopt;
  constexpr std::uint8_t LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code = lead & LeadBits[length];
  for (std::size_t index = 1; index < length; ++index) {
    auto next = static_cast<std::uint8_t>(text[at + index]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next & 0x3F);
  }
  if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  at += length;
  return code;
}

std::string codeText(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// Characters that must not reach a terminal as they are: the C0 and C1 controls, DEL, and the
// format characters that print nothing yet reorder or hide text (zero widths, direction marks
// and overrides, invisible operators, isolates, the byte order mark).
// A name byte 1 to 31 or 127 is written as its code page 437 glyph, never as the control
// character itself: this says which glyph.
std::string controlFault(char32_t code) {
  std::string glyph;
  platform::appendUtf8(glyph, platform::cp437ToUnicode(static_cast<std::uint8_t>(code)));
  return codeText(code) + " is a control character: write its glyph " + glyph + " for byte " +
         std::to_string(code);
}

bool isControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x200B && code <= 0x200F) ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2064) ||
         (code >= 0x2066 && code <= 0x2069) || code == 0xFEFF;
}

// One character of a quoted text, or a \u or \x escape for what must not reach a terminal.
void appendQuoted(std::string& out, std::optional<char32_t> code, std::uint8_t byte) {
  char escape[8];
  if (!code) {
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    out += escape;
  } else if (isControl(*code)) {
    std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(*code));
    out += escape;
  } else {
    if (*code == '"' || *code == '\\') out += '\\';
    platform::appendUtf8(out, *code);
  }
}

}  // namespace

std::string nameAsUtf8(std::string_view bytes) {
  return platform::cp437ToUtf8(bytes);
}

NameFromText nameFromUtf8(std::string_view text) {
  NameFromText name;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::optional<char32_t> code = decodeAt(text, at);
    if (!code) return {"", "not valid UTF-8"};
    std::optional<std::uint8_t> byte = platform::unicodeToCp437(*code);
    if (!byte && *code > 0 && (*code < 0x20 || *code == 0x7F)) return {"", controlFault(*code)};
    if (!byte) return {"", codeText(*code) + " is not in code page 437"};
    // A name far too long is counted, not kept.
    if (characters++ < static_cast<std::size_t>(data::NameFieldSize)) {
      name.bytes += static_cast<char>(*byte);
    }
  }
  if (characters > static_cast<std::size_t>(data::NameFieldSize)) {
    return {"", std::to_string(characters) + " characters, more than the 15 of a name"};
  }
  return name;
}

std::string quotedText(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  std::size_t at = 0;
  while (at < text.size() && at < limit) {
    auto byte = static_cast<std::uint8_t>(text[at]);
    std::optional<char32_t> code = decodeAt(text, at);
    if (!code) ++at;
    appendQuoted(out, code, byte);
  }
  return out + (at < text.size() ? "...\"" : "\"");
}

void appendQuotedName(std::string& out, std::string_view bytes) {
  out += '"';
  for (char each : bytes) {
    auto byte = static_cast<std::uint8_t>(each);
    appendQuoted(out, platform::cp437ToUnicode(byte), byte);
  }
  out += '"';
}

std::size_t firstInvalidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // ASCII runs are most of any table; they need no decoding.
    if (static_cast<std::uint8_t>(text[at]) < 0x80) {
      ++at;
    } else if (!decodeAt(text, at)) {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace table
