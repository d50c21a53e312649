/*
 * Builds the bytes that take the terminal from one rendition or character set to another, and
 * keeps the tables they are chosen from. The pen remembers what is in force, so a string is sent
 * only where something changes. change weighs going straight to the new rendition against going
 * through reset, and both routes are priced by changeCost.
 */
#include "platform/frame_pen.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/pc_colours.h"

namespace platform {

namespace {

// The cost of a change that cannot be made, larger than any that can.
constexpr std::size_t Impossible = 1 << 20;

// Counts the bytes change would send from now to wanted, so its conditions must match the ones
// there. Only attributes being switched on are counted; dropping one is left to the caller.
std::size_t changeCost(const TerminalCaps& caps, const PreparedStrings& prepared,
                       const TerminalStyle& now, const TerminalStyle& wanted,
                       std::uint8_t attribute) {
  std::size_t cost = 0;
  if (wanted.bold && !now.bold) cost += caps.bold.size();
  if (wanted.blink && !now.blink) cost += caps.blink.size();
  if (wanted.reverse && !now.reverse) cost += caps.reverse.size();
  if (wanted.foreground != now.foreground) {
    // The low four bits choose the foreground and the high four the background: 0x1F takes
    // foreground 15 and background 1.
    cost += prepared.foreground[attribute & 15].size();
  }
  if (wanted.background != now.background) {
    cost += prepared.background[attribute >> 4].size();
  }
  return cost;
}

}  // namespace

namespace {

BlankLooks buildBlankLooks(ColourDepth depth) {
  BlankLooks built;
  for (int byte = 0; byte < 256; ++byte) {
    TerminalStyle style = terminalStyle(static_cast<std::uint8_t>(byte), depth);
    // A blank shows its foreground only in reverse video. Elsewhere it counts as 0, so attributes
    // that differ only in foreground get the same number.
    std::uint64_t foreground = style.reverse ? static_cast<std::uint32_t>(style.foreground) : 0;
    built[byte] = static_cast<std::uint32_t>(style.background) | foreground << 24 |
                  std::uint64_t{style.blink} << 56 | std::uint64_t{style.reverse} << 57;
  }
  return built;
}

}  // namespace

// Each depth's table is built the first time it is asked for: a run draws at one depth only.
const BlankLooks& blankLooks(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Monochrome: {
      static const BlankLooks looks = buildBlankLooks(ColourDepth::Monochrome);
      return looks;
    }
    case ColourDepth::Eight: {
      static const BlankLooks looks = buildBlankLooks(ColourDepth::Eight);
      return looks;
    }
    case ColourDepth::Sixteen: {
      static const BlankLooks looks = buildBlankLooks(ColourDepth::Sixteen);
      return looks;
    }
    case ColourDepth::Direct:
      break;
  }
  static const BlankLooks looks = buildBlankLooks(ColourDepth::Direct);
  return looks;
}

const GlyphTable& utf8Glyphs() {
  static const GlyphTable table = [] {
    GlyphTable built;
    for (int byte = 0; byte < 256; ++byte) {
      std::string text;
      appendUtf8(text, cp437ToUnicode(static_cast<std::uint8_t>(byte)));
      std::copy(text.begin(), text.end(), built.bytes[byte].begin());
      // The bytes have no terminator, so the length says how many count.
      built.length[byte] = static_cast<std::uint8_t>(text.size());
    }
    return built;
  }();
  return table;
}

void FramePen::reset() {
  // Must go out while charset_ still tells the truth, as it is cleared below whichever string left
  // the set.
  if (charset_ && !prepared_.attributesOffExitsCharset) out_ += caps_.exitCharset;
  out_ += prepared_.attributesOff;
  charset_ = false;
  attribute_ = BlankAttribute;
  // Without an sgr0 nothing was reset, so the rendition cannot be taken as known.
  known_ = !caps_.attributesOff.empty();
}

void FramePen::leaveCharset() {
  if (!charset_) return;
  out_ += caps_.exitCharset;
  charset_ = false;
}

void FramePen::otherGlyph(std::uint8_t glyph) {
  if (caps_.utf8) {
    out_.append(glyphs_.bytes[glyph].data(), glyphs_.length[glyph]);
    return;
  }
  bool wanted = alternate(glyph);
  // Switched only when the need changes: three line glyphs in a row cost one enterCharset and
  // three bytes, and exitCharset waits for the next ordinary glyph.
  if (wanted != charset_) {
    out_ += wanted ? caps_.enterCharset : caps_.exitCharset;
    charset_ = wanted;
  }
  out_ += wanted ? caps_.alternateGlyph[glyph] : cp437ToAscii(glyph);
}

void FramePen::change(std::uint8_t attribute) {
  TerminalStyle now = terminalStyle(attribute_, caps_.depth);
  TerminalStyle wanted = terminalStyle(attribute, caps_.depth);
  TerminalStyle blank = terminalStyle(BlankAttribute, caps_.depth);
  // Bold, blink and reverse are switched off only through sgr0, so losing one of them rules out
  // the direct way.
  bool drops = (now.bold && !wanted.bold) || (now.blink && !wanted.blink) ||
               (now.reverse && !wanted.reverse);
  std::size_t direct =
      !known_ || drops ? Impossible : changeCost(caps_, prepared_, now, wanted, attribute);
  std::size_t viaReset =
      prepared_.attributesOff.size() + changeCost(caps_, prepared_, blank, wanted, attribute);
  // With a 3-byte sgr0 and 5-byte colour strings, returning both colours to the blank's costs 10
  // bytes directly and 3 through the reset. An impossible direct change always loses here.
  if (viaReset <= direct) {
    reset();
    // The reset left the blank's rendition, so the strings below are chosen against that, not
    // against the old attribute.
    now = blank;
  }
  if (wanted.bold && !now.bold) out_ += caps_.bold;
  if (wanted.blink && !now.blink) out_ += caps_.blink;
  if (wanted.reverse && !now.reverse) out_ += caps_.reverse;
  if (wanted.foreground != now.foreground) out_ += prepared_.foreground[attribute & 15];
  if (wanted.background != now.background) out_ += prepared_.background[attribute >> 4];
  attribute_ = attribute;
  known_ = true;
}

}  // namespace platform
