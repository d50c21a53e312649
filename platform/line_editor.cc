#include "platform/line_editor.h"

namespace platform {

namespace {

constexpr std::uint8_t BreakCharacter = 3;
constexpr std::uint8_t BackspaceCharacter = 8;
constexpr std::uint8_t EnterCharacter = 13;
constexpr std::uint8_t EscapeCharacter = 27;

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

}  // namespace

std::optional<std::string> readLine(TextConsole& console, Keyboard& keyboard) {
  std::string line;
  for (;;) {
    KeyEvent key = nextKey(keyboard);
    std::uint8_t character = key.character;
    if (character == BreakCharacter) keyboard.breakProgram();
    // Esc is the way out of a prompt that was opened by mistake: nothing typed is kept.
    if (character == EscapeCharacter) return std::nullopt;
    if (character == EnterCharacter) {
      console.teletype(13);
      return line;
    }
    if (character == BackspaceCharacter) {
      if (!line.empty()) {
        line.pop_back();
        eraseEcho(console);
      }
      continue;
    }
    // Control characters and keys without a character have no place in a line.
    if (character < 32 || character == 127) continue;
    if (static_cast<int>(line.size()) >= LineCapacity) {
      keyboard.beep();
      continue;
    }
    line.push_back(static_cast<char>(character));
    console.teletype(character);
  }
}

}  // namespace platform
