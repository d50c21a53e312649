#include "render/vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/pc_colours.h"

namespace render_testing {

namespace {

using platform::Cell;
using platform::TerminalCaps;
using platform::TerminalStyle;

// What libvterm shows for the VT100 line drawing characters the writer uses.
char32_t lineDrawingGlyph(char name) {
  switch (name) {
    case 'a':
      return U'\u2592';
    case 'f':
      return U'\u00B0';
    case 'g':
      return U'\u00B1';
    case 'j':
      return U'\u2518';
    case 'k':
      return U'\u2510';
    case 'l':
      return U'\u250C';
    case 'm':
      return U'\u2514';
    case 'n':
      return U'\u253C';
    case 'q':
      return U'\u2500';
    case 't':
      return U'\u251C';
    case 'u':
      return U'\u2524';
    case 'v':
      return U'\u2534';
    case 'w':
      return U'\u252C';
    case 'x':
      return U'\u2502';
    case 'y':
      return U'\u2A7D';  // libvterm's forms of less and greater or equal
    case 'z':
      return U'\u2A7E';
    case '{':
      return U'\u03C0';
    case '}':
      return U'\u00A3';
    case '~':
      return U'\u00B7';
    default:
      return U'?';
  }
}

char32_t expectedGlyph(std::uint8_t glyph, const TerminalCaps& caps) {
  if (caps.utf8) return platform::cp437ToUnicode(glyph);
  char alternate = caps.alternateGlyph[glyph];
  if (alternate != 0) return lineDrawingGlyph(alternate);
  return static_cast<unsigned char>(platform::cp437ToAscii(glyph));
}

// No colour the writer's styles ever name.
constexpr int NotAPcColour = -1;

// A colour as the writer's styles number it: the terminal's default colours stand for those of
// the PC's blank attribute; on direct colour an RGB value as 0xRRGGBB, and the indexed colours
// that setaf sends for values below 8 as those values.
int colourOf(const VTermColor& colour, bool foreground, const TerminalCaps& caps,
             bool lightDefaults) {
  bool isDefault =
      foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  if (isDefault && lightDefaults) return NotAPcColour;
  TerminalStyle blank = platform::terminalStyle(platform::BlankAttribute, caps.depth);
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return blank.foreground;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return blank.background;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return colour.rgb.red << 16 | colour.rgb.green << 8 | colour.rgb.blue;
}

// Styles show alike when they are the same, or on a blank when the background (the foreground
// too in reverse video) and blink are: bold, or a foreground, does not show on a blank.
bool looksAlike(const TerminalStyle& shown, const TerminalStyle& wanted, bool blank) {
  if (shown == wanted) return true;
  if (!blank || shown.blink != wanted.blink || shown.reverse != wanted.reverse) return false;
  if (shown.reverse) return shown.foreground == wanted.foreground;
  return shown.background == wanted.background;
}

std::string describe(char32_t glyph, const TerminalStyle& style) {
  char text[96];
  std::snprintf(text, sizeof text, "U+%04X fg %06X bg %06X%s%s%s", static_cast<unsigned>(glyph),
                style.foreground, style.background, style.bold ? " bold" : "",
                style.blink ? " blink" : "", style.reverse ? " reverse" : "");
  return text;
}

}  // namespace

bool writesBottomRight(const TerminalCaps& caps) {
  return !caps.autoMargins || caps.eatNewlineGlitch ||
         !platform::prepareCaps(caps).prepared().insertOne.empty() ||
         (!caps.enterInsert.empty() && !caps.exitInsert.empty());
}

VtermScreen::VtermScreen(bool utf8, bool lightDefaults)
    : vterm_(vterm_new(platform::ScreenRows, platform::ScreenColumns)),
      lightDefaults_(lightDefaults) {
  vterm_set_utf8(vterm_, utf8 ? 1 : 0);
  if (lightDefaults) {
    VTermColor black{};
    VTermColor white{};
    vterm_color_rgb(&black, 0, 0, 0);
    vterm_color_rgb(&white, 255, 255, 255);
    vterm_state_set_default_colors(vterm_obtain_state(vterm_), &black, &white);
  }
  VTermScreen* screen = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen, 1);
}

VtermScreen::~VtermScreen() {
  vterm_free(vterm_);
}

// libvterm 0.1.4 reads the colour space field of SGR 38:2::r:g:b (xterm-direct's form, the
// field left empty) as the red value; it is taken out here, which changes nothing else.
void VtermScreen::feed(const std::string& bytes) {
  std::string fed = bytes;
  for (std::size_t at = fed.find("8:2::"); at != std::string::npos; at = fed.find("8:2::", at)) {
    fed.erase(at + 4, 1);
  }
  vterm_input_write(vterm_, fed.data(), fed.size());
}

std::string VtermScreen::differenceFrom(const platform::TextConsole& console,
                                        const TerminalCaps& caps) const {
  VTermScreen* screen = vterm_obtain_screen(vterm_);
  for (int row = 0; row < platform::ScreenRows; ++row) {
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      if (row == platform::ScreenRows - 1 && column == platform::ScreenColumns - 1 &&
          !writesBottomRight(caps)) {
        continue;
      }
      Cell wanted = console.cell(row, column);
      VTermScreenCell raw{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &raw);
      char32_t glyph = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
      TerminalStyle shown{colourOf(raw.fg, true, caps, lightDefaults_),
                          colourOf(raw.bg, false, caps, lightDefaults_), raw.attrs.bold != 0,
                          raw.attrs.blink != 0, raw.attrs.reverse != 0};
      char32_t wantedGlyph = expectedGlyph(wanted.glyph, caps);
      TerminalStyle wantedStyle = platform::terminalStyle(wanted.attribute, caps.depth);
      if (glyph != wantedGlyph || !looksAlike(shown, wantedStyle, wantedGlyph == U' ')) {
        return "cell " + std::to_string(row) + "," + std::to_string(column) + " shows " +
               describe(glyph, shown) + ", wanted " + describe(wantedGlyph, wantedStyle);
      }
    }
  }
  VTermPos at{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &at);
  platform::CursorPosition wanted = console.cursor();
  int row = std::clamp(wanted.row, 0, platform::ScreenRows - 1);
  int column = std::clamp(wanted.column, 0, platform::ScreenColumns - 1);
  if (at.row != row || at.col != column) {
    return "cursor at " + std::to_string(at.row) + "," + std::to_string(at.col) + ", wanted " +
           std::to_string(row) + "," + std::to_string(column);
  }
  return "";
}

}  // namespace render_testing
