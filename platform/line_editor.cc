#include "platform/line_editor.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint8_t BreakCharacter = 3;
constexpr std::uint8_t BackspaceCharacter = 8;
constexpr std::uint8_t EnterCharacter = 13;
constexpr std::uint8_t EscapeCharacter = 27;
// The PC's Ctrl+Backspace: what the terminal's other erase byte (8 or 127) is decoded as.
constexpr std::uint8_t CtrlBackspaceCharacter = 127;
// Alt+Esc, a key without a character: what two Escs that arrive together are decoded as.
constexpr std::uint8_t AltEscapeScanCode = 1;

KeyEvent nextKey(Keyboard& keyboard) {
  while (!keyboard.keyWaiting()) keyboard.waitForKey();
  return keyboard.takeKey();
}

// Takes back the echo of the last character, across a wrapped row boundary if need be.
void eraseEcho(TextConsole& console) {
  CursorPosition at = console.cursor();
  if (at.column > 0) {
    --at.column;
  } else if (at.row > 0) {
    --at.row;
    at.column = ScreenColumns - 1;
  }
  console.storeCell(at.row, at.column, ' ', console.cell(at.row, at.column).attribute);
  console.moveCursor(at.row, at.column);
}

// Echoes a character by teletype output. The bytes teletype acts on (7, 8, 10, 13) arrive here
// only as typed pictures, so they are shown as their glyphs in the cell the echo passed over.
void echo(TextConsole& console, std::uint8_t character) {
  if (character != 7 && character != 8 && character != 10 && character != 13) {
    return console.teletype(character);
  }
  int row = std::clamp(console.cursor().row, 0, ScreenRows - 1);
  int column = std::clamp(console.cursor().column, 0, ScreenColumns - 1);
  bool scrolls = row == ScreenRows - 1 && column == ScreenColumns - 1;
  console.teletype(0);
  if (scrolls) --row;
  console.storeCell(row, column, character, console.cell(row, column).attribute);
}

// Takes a character into the line and echoes it; beeps instead once the line is full.
void takeCharacter(std::string& line, std::uint8_t character, TextConsole& console,
                   Keyboard& keyboard) {
  if (static_cast<int>(line.size()) >= LineCapacity) return keyboard.beep();
  line.push_back(static_cast<char>(character));
  echo(console, character);
}

// Pasted keys are taken while the line is typed, and only then.
class PasteAccepted {
 public:
  explicit PasteAccepted(Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.acceptPaste(true); }
  ~PasteAccepted() { keyboard_.acceptPaste(false); }
  PasteAccepted(const PasteAccepted&) = delete;
  PasteAccepted& operator=(const PasteAccepted&) = delete;

 private:
  Keyboard& keyboard_;
};

}  // namespace

std::optional<std::string> readLine(TextConsole& console, Keyboard& keyboard) {
  std::string line;
  PasteAccepted pasteAccepted(keyboard);
  for (;;) {
    KeyEvent key = nextKey(keyboard);
    std::uint8_t character = key.character;
    // A paste is typed in as far as the line holds it; the rest is dropped without a beep each.
    if (key.pasted) {
      if (static_cast<int>(line.size()) < LineCapacity) {
        takeCharacter(line, character, console, keyboard);
      }
      continue;
    }
    // A typed picture of a control byte (♥ for 3) is text, never the control key.
    if (key.typedGlyph) {
      takeCharacter(line, character, console, keyboard);
      continue;
    }
    if (character == BreakCharacter) keyboard.breakProgram();
    // Esc is the way out of a prompt that was opened by mistake: nothing typed is kept. Two Escs
    // pressed quickly reach the program as Alt+Esc, which leaves the prompt as well.
    if (character == EscapeCharacter) return std::nullopt;
    if (character == 0 && key.scanCode == AltEscapeScanCode) return std::nullopt;
    if (character == EnterCharacter) {
      console.teletype(13);
      return line;
    }
    // Either Backspace erases: terminals send 8 or 127 for it, and the one that is not the
    // terminal's erase byte comes as Ctrl+Backspace.
    if (character == BackspaceCharacter || character == CtrlBackspaceCharacter) {
      if (!line.empty()) {
        line.pop_back();
        eraseEcho(console);
      }
      continue;
    }
    // Control characters and keys without a character have no place in a line.
    if (character < 32 || character == 127) continue;
    takeCharacter(line, character, console, keyboard);
  }
}

}  // namespace platform
