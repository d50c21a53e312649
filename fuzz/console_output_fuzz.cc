// Fuzz target of the text screen output: random sequences of the client operations and of the
// screen's own character output, with random texts, positions and colours. The screen and its
// client match a plain model cell for cell, and both cursors stay on the screen after every step.
//
// The input is a list of operations, each a byte naming it and the bytes of its arguments.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console_screen.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/screen_model.h"
#include "platform/text_console.h"

namespace {

using fuzz::ByteReader;
using fuzz::require;
using fuzz::ScreenModel;

constexpr std::uint8_t ClearScreen = 0x0F;
constexpr std::uint8_t SelectTextMode = 0x8F;

struct Screens {
  platform::TextConsole textConsole;
  console::ConsoleScreen screen{textConsole};
  ScreenModel model;
};

void checkCursors(const Screens& screens) {
  const console::ConsoleScreen& screen = screens.screen;
  require(screen.row() < platform::ScreenRows && screen.column() < platform::ScreenColumns,
          "the tracked cursor stays on the screen");
  platform::CursorPosition cursor = screens.textConsole.cursor();
  require(cursor.row >= 0 && cursor.row < platform::ScreenRows && cursor.column >= 0 &&
              cursor.column < platform::ScreenColumns,
          "the visible cursor stays on the screen");
  require(cursor.row == screens.model.cursorRow() && cursor.column == screens.model.cursorColumn(),
          "the visible cursor is where the model has it");
  require(screen.row() == screens.model.trackedRow() &&
              screen.column() == screens.model.trackedColumn(),
          "the tracked cursor is where the model has it");
}

// The cells of the given rows hold the glyphs and attributes of the model.
void checkRows(const Screens& screens, std::uint32_t rows) {
  for (int row = 0; row < platform::ScreenRows; ++row) {
    if ((rows >> row & 1) == 0) continue;
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      platform::Cell cell = screens.textConsole.cell(row, column);
      const fuzz::ModelCell& expected = screens.model.cell(row, column);
      require(cell.glyph == expected.glyph, "every glyph is the model's");
      require(cell.attribute == expected.attribute, "every attribute is the model's");
    }
  }
}

// After each step: the cursors, the colour, and the rows the model changed. A cell changed
// outside those rows is found by the comparison of every row at the end, which the fuzzer
// reaches right after any step by cutting the input short there.
void checkStep(Screens& screens) {
  checkCursors(screens);
  require(screens.screen.attribute() == screens.model.attribute(), "the colour is the model's");
  require(screens.screen.lineWidth() == platform::ScreenColumns, "the line width stays 80");
  checkRows(screens, screens.model.takeChangedRows());
}

// A carriage return, a line feed, or the next byte whatever it is: the returns and feeds come
// often, and every byte, 7 and 8 included, can come.
std::uint8_t teletypeCharacter(ByteReader& input) {
  std::uint8_t kind = input.byte() % 4;
  if (kind == 0) return 13;
  if (kind == 1) return 10;
  return input.byte();
}

// Up to 16 characters of the screen's own output; the line input follows its output with
// syncCursor, and the high bit of the count asks for that.
void teletype(Screens& screens, ByteReader& input) {
  std::uint8_t count = input.byte();
  for (int index = count % 16; index >= 0; --index) {
    std::uint8_t character = teletypeCharacter(input);
    screens.textConsole.teletype(character);
    screens.model.teletype(character);
  }
  if (count & 0x80) {
    screens.screen.syncCursor();
    screens.model.syncCursor();
  }
}

// The callers keep rows in 0 to 24 and columns in 0 to 79; colours are any 16-bit values.
void placeCursor(Screens& screens, ByteReader& input) {
  std::int16_t row = input.byte() % platform::ScreenRows;
  std::int16_t column = input.byte() % platform::ScreenColumns;
  screens.screen.placeCursor(row, column);
  screens.model.placeCursor(row, column);
}

void setColour(Screens& screens, ByteReader& input) {
  auto foreground = static_cast<std::int16_t>(input.word());
  auto background = static_cast<std::int16_t>(input.word());
  screens.screen.setColour(foreground, background);
  screens.model.setColour(foreground, background);
}

// Up to 80 bytes of any value; a zero byte ends the text early.
void writeText(Screens& screens, ByteReader& input) {
  std::string text = input.bytes(input.byte() % (platform::ScreenColumns + 1));
  screens.screen.writeText(text);
  screens.model.writeText(text);
}

void writeNumber(Screens& screens, ByteReader& input) {
  auto value = static_cast<std::int16_t>(input.word());
  screens.screen.writeNumber(value);
  screens.model.writeNumber(value);
}

void writeNewline(Screens& screens, ByteReader&) {
  screens.screen.writeNewline();
  screens.model.writeNewline();
}

void syncCursor(Screens& screens, ByteReader&) {
  screens.screen.syncCursor();
  screens.model.syncCursor();
}

// Both blank the screen in 0x07 and home both cursors.
void blankScreen(Screens& screens, std::uint8_t operation) {
  if (operation == ClearScreen) screens.screen.clearScreen();
  if (operation == SelectTextMode) screens.screen.selectTextMode();
  screens.model.clearScreen();
}

// The operation of each value of the low four bits of an operation byte, with the writes most
// often; 15 blanks the screen, as 0x0F (clearScreen) and 0x8F (selectTextMode) only, which
// keeps it rare, as in the editor, and else ends a line.
using Operation = void (*)(Screens&, ByteReader&);
constexpr Operation Operations[16] = {
    placeCursor, placeCursor, placeCursor,  setColour,    writeText,   writeText,
    writeText,   writeText,   writeNewline, writeNewline, writeNumber, teletype,
    teletype,    teletype,    syncCursor,   writeNewline,
};

void runOperation(Screens& screens, ByteReader& input) {
  std::uint8_t operation = input.byte();
  if (operation == ClearScreen || operation == SelectTextMode) {
    return blankScreen(screens, operation);
  }
  Operations[operation % 16](screens, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader input(data, size);
  Screens screens;
  while (!input.atEnd()) {
    runOperation(screens, input);
    checkStep(screens);
  }
  checkRows(screens, fuzz::AllModelRows);
  return 0;
}
