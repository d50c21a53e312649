#include "app/weapon_screen.h"

#include <array>
#include <string_view>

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

}  // namespace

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

Step showWeaponValues(EditorState& state) {
  console::ConsoleScreen& screen = state.screen;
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
