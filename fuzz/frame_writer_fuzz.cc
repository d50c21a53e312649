// Fuzz target of the frame writer: random sequences of console images, written one after the
// other for one of the terminal types and fed to libvterm, which must show each image cell for
// cell (glyph, colours, bold, blink, reverse) with the cursor where the console has it.
//
// The input: a header byte (terminal type 0 to 10, 11 the built-in profile; bit 7: 8-bit glyphs,
// bit 6: "\n" is a line feed), then operations, each a byte naming it and the bytes of its
// arguments.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host/terminfo_caps.h"
#include "platform/frame_writer.h"
#include "render/vterm_screen.h"

namespace {

using fuzz::ByteReader;
using fuzz::require;
using platform::TerminalCaps;
using platform::TextConsole;

const char* const TerminalTypes[] = {
    "xterm-256color", "xterm", "xterm-16color", "xterm-direct", "screen-256color", "tmux-256color",
    "linux",          "vt100", "vt220",         "ansi",         "konsole-direct"};
constexpr int TerminalTypeCount = sizeof TerminalTypes / sizeof TerminalTypes[0];

// Reading terminfo is slow beside a run: each type is read once, in both glyph forms.
const TerminalCaps& capsOf(int type, bool utf8) {
  static std::map<int, TerminalCaps> loaded;
  int key = type * 2 + (utf8 ? 1 : 0);
  auto found = loaded.find(key);
  if (found != loaded.end()) return found->second;
  std::string error;
  std::optional<host::TerminalProfile> profile =
      type < TerminalTypeCount ? host::loadTerminalProfile(TerminalTypes[type], utf8, error)
                               : std::optional(host::builtInProfile(utf8));
  require(profile.has_value(), "every terminal type has a terminfo entry");
  TerminalCaps caps = profile->caps;
  // ansi draws lines in a PC font that libvterm does not have: checked as ASCII stand-ins.
  if (type < TerminalTypeCount && std::string(TerminalTypes[type]) == "ansi") {
    caps.alternateGlyph = {};
  }
  return loaded.emplace(key, caps).first->second;
}

// Operations: 0 frame (write and check), 1 row column glyph attribute: one cell, 2 row glyph
// attribute: a whole row, 3 row column length glyph attribute: a run, 4 row column: the cursor
// (as signed bytes, off the screen too), 5 the shown frame becomes unknown.
void change(ByteReader& input, std::uint8_t op, TextConsole& image, platform::ShownFrame& shown) {
  auto row = [&input] { return input.byte() % platform::ScreenRows; };
  auto column = [&input] { return input.byte() % platform::ScreenColumns; };
  switch (op) {
    case 1: {
      int r = row(), c = column();
      std::uint8_t glyph = input.byte();
      image.storeCell(r, c, glyph, input.byte());
      break;
    }
    case 2: {
      int r = row();
      std::uint8_t glyph = input.byte(), attribute = input.byte();
      for (int c = 0; c < platform::ScreenColumns; ++c) image.storeCell(r, c, glyph, attribute);
      break;
    }
    case 3: {
      int r = row(), c = column(), length = input.byte();
      std::uint8_t glyph = input.byte(), attribute = input.byte();
      for (int at = c; at < c + length; ++at) image.storeCell(r, at, glyph, attribute);
      break;
    }
    case 4: {
      int r = static_cast<std::int8_t>(input.byte());
      image.moveCursor(r, static_cast<std::int8_t>(input.byte()));
      break;
    }
    case 5:
      shown.known = false;
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader input(data, size);
  std::uint8_t header = input.byte();
  int type = (header & 0x3F) % (TerminalTypeCount + 1);
  TerminalCaps caps = capsOf(type, (header & 0x80) == 0);
  caps.lineFeedMovesDown = (header & 0x40) != 0;
  platform::PreparedCaps prepared = platform::prepareCaps(caps);
  render_testing::VtermScreen screen(caps.utf8);
  platform::ShownFrame shown;
  TextConsole image;
  std::string out;
  for (int frames = 0; !input.atEnd() && frames < 64;) {
    std::uint8_t op = input.byte() % 6;
    if (op != 0) {
      change(input, op, image, shown);
      continue;
    }
    out.clear();
    platform::writeFrame(shown, image, prepared, out);
    screen.feed(out);
    require(screen.differenceFrom(image, caps).empty(), "the terminal shows the frame");
    ++frames;
  }
  return 0;
}
