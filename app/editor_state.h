#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console_screen.h"
#include "data/change_journal.h"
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
  // The one open file the weapons are shown from: OBPZ, or with OBPZ missing the first present
  // file of OBBR, OBMA, OBJA, OBUS; empty when none opened.
  std::optional<platform::NationFile> file;
  std::int16_t weaponNumber = 1;
  data::FieldCursor fieldCursor;
  data::WeaponView weaponView;
  // Which nation files did not take the last edit, and why; shown on row 24 by the redraw that
  // follows the edit, and cleared by it.
  std::string writeWarning;
  // What row 24 says of the shown file (OBPZ missing and another shown, no nation file at all,
  // OBPZ unreadable); shown whenever no write warning or read-only notice is.
  std::string fileNotice;
  // Which present files cannot take an edit, and why: "Read-only: OBJA (Permission denied):
  // edits cannot be written"; found at start-up and by each edit, shown while the cause lasts.
  std::string readOnlyNotice;
  // The nation files (indices in NationFileNames) present at the start-up check: one of them
  // missing at an edit keeps the edit out.
  std::vector<int> presentAtCheck;
  // The game's change journal, kept open for the run.
  data::ChangeJournal journal;
  // Whether row 24 has said once that the journal cannot be written.
  bool journalProblemTold = false;
  // Shows the screen at once, for a notice given while no key is waited for; may be empty.
  std::function<void()> showScreen;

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
