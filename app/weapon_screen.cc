#include "app/weapon_screen.h"

#include <array>
#include <string_view>

#include "console/attributes.h"

namespace app {

namespace {

struct Label {
  std::int16_t row;
  std::string_view text;
};

// Rows 3 to 14 take their labels from the field table.
constexpr std::int16_t FirstFieldRow = 3;
constexpr std::array<Label, 7> FixedLabels = {{
    {0, "Weapon Editor"},
    {2, "Weapon Number:"},
    {16, "(n)  Next Weapon"},
    {17, "(l)  Last Weapon"},
    {18, "(s)  Select Weapon by Number"},
    {19, "(v)  View Weapon Number List"},
    {20, "(q)  Quit"},
}};

constexpr std::int16_t ValueColumn = 20;
constexpr std::int16_t NameColumn = 22;
constexpr std::int16_t NumberRow = 2;
constexpr std::int16_t WarningRow = 24;
// Written from column 20 it covers the old value up to column 78.
constexpr std::string_view BlankingText =
    "                                                           ";

void writeLine(console::ConsoleScreen& screen, std::int16_t row, std::int16_t column,
               std::string_view text) {
  screen.placeCursor(row, column);
  screen.writeText(text);
  screen.writeNewline();
}

void writeLabels(console::ConsoleScreen& screen) {
  for (std::size_t index = 0; index < FixedLabels.size(); ++index) {
    const Label& label = FixedLabels[index];
    writeLine(screen, label.row, 0, label.text);
    if (label.row != NumberRow) continue;
    for (int field = 0; field < data::FieldCount; ++field) {
      writeLine(screen, static_cast<std::int16_t>(FirstFieldRow + field), 0,
                data::WeaponFields[field].label);
    }
  }
}

// Row 24: the warning of the edit just written, or else the standing notice of a game that edits
// cannot reach, in the file check's warning colours. A warning is shown once: the next command
// takes it away (clearNoticeRow) and the notice, if any, comes back.
void showNoticeRow(EditorState& state) {
  // With no file shown, what row 24 says of that (no nation file here, OBPZ unreadable) matters
  // most; otherwise the files that keep edits out do.
  bool nothingShown = !state.file && !state.fileNotice.empty();
  const std::string& notice =
      nothingShown || state.readOnlyNotice.empty() ? state.fileNotice : state.readOnlyNotice;
  const std::string& text = state.writeWarning.empty() ? notice : state.writeWarning;
  if (!text.empty()) {
    console::TextAttribute editorColour = state.screen.attribute();
    state.screen.setColour(console::Blue, console::White);
    state.screen.placeCursor(WarningRow, 0);
    // Shorter than the row, so that writing it never scrolls the screen.
    state.screen.writeText(std::string_view(text).substr(0, platform::ScreenColumns - 1));
    state.screen.setColour(editorColour & 0x0F, editorColour >> 4);
  }
  state.writeWarning.clear();
}

}  // namespace

void showNoticeNow(EditorState& state) {
  clearNoticeRow(state);
  showNoticeRow(state);
  if (state.showScreen) state.showScreen();
}

Step resetToFirstWeapon(EditorState& state) {
  state.screen.clearScreen();
  state.fieldCursor.setForFirstWeapon();
  state.weaponNumber = 1;
  return Step::DrawWeaponScreen;
}

Step drawWeaponScreen(EditorState& state) {
  state.screen.clearScreen();
  state.screen.selectTextMode();
  writeLabels(state.screen);
  state.weaponView = data::loadWeaponView(state.openFile(), state.fieldCursor);
  return Step::ShowWeaponValues;
}

void clearNoticeRow(EditorState& state) {
  for (int column = 0; column < platform::ScreenColumns; ++column) {
    state.screen.console().storeCell(WarningRow, column, ' ', platform::BlankAttribute);
  }
}

// The notice row comes first, so that the cursor ends below the values.
Step showWeaponValues(EditorState& state) {
  console::ConsoleScreen& screen = state.screen;
  showNoticeRow(state);
  screen.placeCursor(NumberRow, ValueColumn);
  screen.writeNumber(state.weaponNumber);
  screen.writeNewline();
  writeLine(screen, FirstFieldRow, ValueColumn, BlankingText);
  writeLine(screen, FirstFieldRow, NameColumn, state.weaponView.name);
  for (int index = 0; index < data::ValueCount; ++index) {
    auto row = static_cast<std::int16_t>(FirstFieldRow + 1 + index);
    writeLine(screen, row, ValueColumn, BlankingText);
    screen.placeCursor(row, ValueColumn);
    screen.writeNumber(state.weaponView.values[index]);
    screen.writeNewline();
  }
  return Step::AwaitCommand;
}

}  // namespace app
