#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// What the frame writer needs to know of a terminal: its control strings and flags, read once at
// start (from terminfo by the host, or from the built-in xterm-compatible profile) into a plain
// struct. Nothing here does I/O.
namespace platform {

enum class ColourDepth {
  Monochrome,  // no colours: bright as bold, a coloured background as reverse video
  Eight,       // 8 colours: a bright foreground as bold, a bright background as blink
  Sixteen,     // 16 colours: the bright forms are terminal colours 8 to 15
  Direct,      // direct colour (terminfo's RGB flag): the exact VGA palette as 24-bit values
};

// Expands a parameterised capability string with up to two numbers (tiparm's job). The host
// passes libtinfo's tiparm; the built-in profile passes an expander for its own strings.
using ExpandCapability = std::string (*)(const std::string& capability, int first, int second);

// A parameterised string that expands to text and one or two decimal numbers (cup, hpa, cuf ...
// on every common terminal), kept as its pieces so that it is put together without tiparm.
struct NumberedString {
  bool usable = false;                // false: expand through TerminalCaps::expand
  int count = 0;                      // numbers in it: 1 or 2
  std::array<std::string, 3> pieces;  // text before the first number, between, after the last
  std::array<int, 2> offsets{};       // added to the parameters (cup's %i adds 1)
  bool swapped = false;               // the second parameter is written first
  std::size_t textLength = 0;         // the pieces' length together
};

// What the frame writer draws with, worked out once from the capability strings.
struct PreparedStrings {
  NumberedString cursorAddress, columnAddress, rowAddress, parmRight, parmLeft;
  std::array<std::string, 16> foreground;  // setaf of each PC colour at the depth
  std::array<std::string, 16> background;  // setab
  std::string insertOne;                   // ich1, or ich expanded for one character
  bool attributesOffExitsCharset = false;  // sgr0 also does what rmacs does
  // sgr0 followed by the colours of the PC's blank (light grey on black): the writer takes it for
  // the blank attribute whatever the terminal's own default colours (a light background, say).
  std::string attributesOff;
};

struct TerminalCaps {
  // Strings sent as they are; empty where the terminal lacks the capability.
  std::string clearScreen;      // clear: blank the screen, cursor to the top left
  std::string carriageReturn;   // cr
  std::string cursorRight;      // cuf1
  std::string cursorLeft;       // cub1
  std::string clearToLineEnd;   // el
  std::string attributesOff;    // sgr0
  std::string bold;             // bold
  std::string blink;            // blink
  std::string reverse;          // rev
  std::string enterCharset;     // smacs: the alternate character set on
  std::string exitCharset;      // rmacs
  std::string insertCharacter;  // ich1 (or smir/rmir below) for the bottom-right cell
  std::string enterInsert;      // smir
  std::string exitInsert;       // rmir
  std::string enableCharset;    // enacs: makes smacs reach the line drawing set
  std::string cursorDown;       // cud1 (often "\n": see lineFeedMovesDown)
  std::string cursorUp;         // cuu1

  // Parameterised strings, expanded through `expand`.
  std::string cursorAddress;  // cup: row, column
  std::string columnAddress;  // hpa: column
  std::string rowAddress;     // vpa: row
  std::string parmRight;      // cuf: count
  std::string parmLeft;       // cub: count
  std::string setForeground;  // setaf: colour number, or a 24-bit value on direct colour
  std::string setBackground;  // setab
  std::string parmInsert;     // ich: count, where there is no ich1
  ExpandCapability expand = nullptr;

  bool backColourErase = false;   // bce: el blanks in the current background
  bool eatNewlineGlitch = false;  // xenl: writing the last column does not wrap at once
  bool autoMargins = true;        // am
  // The tty passes "\n" on as it is (its output processing is off, as in raw mode), so a cud1
  // of "\n" moves straight down. The host sets it; while false such a cud1 is not used.
  bool lineFeedMovesDown = false;
  ColourDepth depth = ColourDepth::Monochrome;

  // Glyphs: UTF-8 where the terminal shows it; otherwise the line drawing that `acsc` offers,
  // by code page 437 byte (0: none, use the ASCII stand-in), drawn between smacs and rmacs.
  bool utf8 = true;
  std::array<char, 256> alternateGlyph{};
};

// What the frame writer draws with: a copy of the capabilities and what was worked out from them,
// so that drawing expands nothing. Only prepareCaps makes one, and neither part can be changed
// after: strings prepared from other capabilities cannot reach the writer.
class PreparedCaps {
 public:
  // Empty capabilities, prepared.
  PreparedCaps() = default;
  const TerminalCaps& caps() const { return caps_; }
  const PreparedStrings& prepared() const { return prepared_; }

 private:
  friend PreparedCaps prepareCaps(const TerminalCaps& caps);
  TerminalCaps caps_;
  PreparedStrings prepared_;
};

// Prepares the capabilities from the strings, the depth and `expand`: the colour strings of the
// 16 PC colours, the address and move strings as pieces; a string that does not come apart into
// text and numbers stays to be expanded through `expand`. Cannot fail.
PreparedCaps prepareCaps(const TerminalCaps& caps);

// Appends a prepared string with its numbers filled in (the second is unused with one number).
void appendNumbered(const NumberedString& numbered, int first, int second, std::string& out);

// The number of bytes appendNumbered appends for these numbers, worked out without building them.
std::size_t numberedLength(const NumberedString& numbered, int first, int second);

// Fills `caps.alternateGlyph` from an acsc string (pairs of a line drawing character and what
// the terminal takes for it in its alternate set) for the bytes lineDrawingOf names. Pairs that
// are cut short are ignored.
void mapAlternateGlyphs(TerminalCaps& caps, const std::string& acsc);

// Expands a parameterised string of the kind terminfo holds (%p, %d, %c, %i, constants,
// arithmetic, comparisons and %? %t %e %;), as tiparm does for the built-in profile's strings.
// Unknown or broken parts are left out.
std::string expandCapability(const std::string& capability, int first, int second);

// The line drawing character (of the VT100's alternate set, as acsc names them) that stands for
// a code page 437 byte, or 0 where there is none: single and double lines as single lines, the
// medium shade, degree, plus-minus, less and greater or equal, pi, pound and the middle dot.
char lineDrawingOf(std::uint8_t byte);

// The built-in xterm-compatible profile (xterm-256color's strings, 16 colours), for a host
// without a terminfo database; to be prepared.
TerminalCaps xtermProfile(bool utf8);

}  // namespace platform
