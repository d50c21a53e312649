#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal_caps.h"
#include "platform/text_console.h"

// The frame writer's pen: the rendition and character set the terminal is in while a frame goes
// out, and the bytes of glyphs and of rendition changes. No I/O: the bytes go into a string.
namespace platform {

// The UTF-8 bytes of every code page 437 glyph.
struct GlyphTable {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

// The table, worked out on first use.
const GlyphTable& utf8Glyphs();

// Whether a cell shows as a blank: the space, and the byte 0.
inline bool isBlank(Cell cell) {
  return cell.glyph == ' ' || cell.glyph == 0;
}

// What shows of a blank in each attribute at a colour depth, as numbers that are the same for
// attributes whose blanks look the same: the background, the foreground only in reverse video,
// and blink, as some consoles show it as a bright background. Made once.
using BlankLooks = std::array<std::uint64_t, 256>;
const BlankLooks& blankLooks(ColourDepth depth);

class FramePen {
 public:
  FramePen(const PreparedCaps& caps, std::string& out)
      : caps_(caps.caps()),
        prepared_(caps.prepared()),
        out_(out),
        glyphs_(utf8Glyphs()),
        looks_(blankLooks(caps_.depth)) {}

  // Takes the rendition in force as known (left by the frame before) or not.
  void assume(std::uint8_t attribute, bool known) {
    attribute_ = attribute;
    known_ = known;
  }
  // Sends sgr0: the default rendition, taken as the PC's blank attribute. Where sgr0 does not
  // plainly leave the alternate character set too, rmacs goes first.
  void reset();
  // Changes to the rendition of a PC attribute: what differs from the one in force, or sgr0 and
  // what differs from the default where that is shorter or an attribute has to be dropped.
  void set(std::uint8_t attribute) {
    if (!known_ || attribute != attribute_) change(attribute);
  }
  // Sends the glyph of a code page 437 byte: UTF-8, or the line drawing set or an ASCII
  // stand-in, switching the character set where needed. Never a control code.
  void glyph(std::uint8_t glyph) {
    if (caps_.utf8 && glyph >= 0x20 && glyph < 0x7F) {
      out_ += static_cast<char>(glyph);
    } else {
      otherGlyph(glyph);
    }
  }
  // Leaves the alternate character set if it is on.
  void leaveCharset();

  // Whether a cell's glyph goes out as its bytes alone, in the rendition and set in force (a
  // blank in any attribute whose blanks look the same).
  bool writesAsItIs(Cell cell) const {
    if (!known_ || alternate(cell.glyph) != charset_) return false;
    return cell.attribute == attribute_ ||
           (isBlank(cell) && looks_[cell.attribute] == looks_[attribute_]);
  }
  // How many bytes a glyph takes.
  std::size_t glyphLength(std::uint8_t glyph) const {
    return caps_.utf8 ? glyphs_.length[glyph] : 1;
  }
  std::uint8_t attribute() const { return attribute_; }

 private:
  bool alternate(std::uint8_t glyph) const {
    return !caps_.utf8 && caps_.alternateGlyph[glyph] != 0;
  }
  void otherGlyph(std::uint8_t glyph);
  void change(std::uint8_t attribute);

  const TerminalCaps& caps_;
  const PreparedStrings& prepared_;
  std::string& out_;
  const GlyphTable& glyphs_;
  const BlankLooks& looks_;
  std::uint8_t attribute_ = BlankAttribute;
  bool known_ = false;
  bool charset_ = false;  // the alternate character set is on
};

}  // namespace platform
