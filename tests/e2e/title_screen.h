#pragma once

#include <array>
#include <string>
#include <string_view>

#include "e2e/pty_terminal.h"

// The editor's title screen as it must appear on the terminal.
namespace e2e {

struct TitleLine {
  int row;
  int column;
  std::string_view text;  // empty: a line of the editor's own choice, only its place is fixed
};

inline constexpr std::array<TitleLine, 6> TitleLines = {{
    {2, 22, "KESTRAVOLD WEAPON EDITOR"},
    {3, 30, "Version 1.0"},
    {4, 28, ""},  // the credit line
    {5, 23, ""},  // the contact line
    {15, 23, "Make sure CAPS LOCK is off"},
    {20, 22, "(press any key to continue)"},
}};

// Where the cursor rests while the title waits for a key.
inline constexpr ScreenPosition TitleCursor{21, 0};

// The style of a cell as a test expects it.
struct CellStyle {
  int foreground;
  int background;
  bool bold = false;
};

// The first way in which the screen's text differs from the title, every other cell blank and
// the cursor at rest included; empty when it is the title.
std::string titleDifference(const PtyTerminal& terminal);
// Whether the complete title is on the screen, cursor included.
bool showsTitle(const PtyTerminal& terminal);
// Whether the screen shows something and none of the title's fixed lines: the title has passed.
bool showsTitleNoMore(const PtyTerminal& terminal);
// The first cell of the title screen not in its expected style: `text` for the cells of the
// title lines (the spaces within a line included), `blank` for all others; empty when none.
std::string titleStyleDifference(const PtyTerminal& terminal, CellStyle text, CellStyle blank);

}  // namespace e2e
