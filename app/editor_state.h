#pragma once

#include <optional>
#include <string>

#include "console/console_screen.h"
#include "data/edit_writer.h"
#include "data/field_cursor.h"
#include "data/weapon_view.h"
#include "platform/keyboard.h"
#include "platform/nation_file.h"
#include "platform/text_console.h"

namespace app {

// Everything the editor keeps for the whole run.
struct EditorState {
  EditorState(platform::TextConsole& console, platform::Keyboard& keyboard,
              platform::NationFileAccess& files)
      : screen(console), keyboard(keyboard), files(files) {}

  console::ConsoleScreen screen;
  platform::Keyboard& keyboard;
  // The file operations every nation file is opened, written and closed with.
  platform::NationFileAccess& files;
  // The one open file, normally OBPZ; empty when opening it failed.
  std::optional<platform::NationFile> file;
  std::int16_t weaponNumber = 1;
  data::FieldCursor fieldCursor;
  data::WeaponView weaponView;
  // Which nation files did not take the last edit, and why; shown on row 24 by the redraw that
  // follows the edit, and cleared by it.
  std::string writeWarning;
  // Why edits cannot reach the game (OBPZ opened only for reading, or no nation file at all);
  // shown on row 24 of the weapon screen whenever no write warning is, empty when edits can.
  std::string fileNotice;
  // The nation files present at the start-up check: one of them missing at an edit is named.
  data::PresentFiles presentAtCheck;

  // The open file, or nullptr when there is none.
  const platform::NationFile* openFile() const { return file ? &*file : nullptr; }
};

// What the command loop does next; every command ends by naming one.
enum class Step {
  DrawWeaponScreen,
  ShowWeaponValues,
  ResetToFirstWeapon,
  AwaitCommand,
  SelectWeaponByNumber,
  Quit,
};

}  // namespace app
