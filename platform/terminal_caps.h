#pragma once

#include <array>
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

  // Parameterised strings, expanded through `expand`.
  std::string cursorAddress;  // cup: row, column
  std::string columnAddress;  // hpa: column
  std::string rowAddress;     // vpa: row
  std::string parmRight;      // cuf: count
  std::string parmLeft;       // cub: count
  std::string setForeground;  // setaf: colour number, or a 24-bit value on direct colour
  std::string setBackground;  // setab
  ExpandCapability expand = nullptr;

  bool backColourErase = false;   // bce: el blanks in the current background
  bool eatNewlineGlitch = false;  // xenl: writing the last column does not wrap at once
  bool autoMargins = true;        // am
  ColourDepth depth = ColourDepth::Monochrome;

  // Glyphs: UTF-8 where the terminal shows it; otherwise the line drawing that `acsc` offers,
  // by code page 437 byte (0: none, use the ASCII stand-in), drawn between smacs and rmacs.
  bool utf8 = true;
  std::array<char, 256> alternateGlyph{};
};

// The built-in xterm-compatible profile (xterm-256color's strings, 16 colours), for a host
// without a terminfo database.
TerminalCaps xtermProfile(bool utf8);

}  // namespace platform
