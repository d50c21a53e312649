/*
 * Builds the screens the tests expect and drives an editor session up to a known point, returning
 * gtest results that carry the reason for a failure. The start helpers put the nation files in
 * place first, then start the program, wait for the title and only then send keys. Expected
 * screens are plain lists of row texts; the comparison returns an empty string for a match, which
 * serves both as the condition to wait for and as the failure text. The check of the restored
 * terminal combines the terminal's present state with a search of all the output.
 */
#include "e2e/editor_session.h"

#include <algorithm>
#include <array>

#include "e2e/title_screen.h"

namespace e2e {

namespace {

// A mode a program may switch on, and what switches it off (or back to what it was).
struct ModeSwitch {
  const char* name;
  std::string_view on;
  std::string_view off;
};

// The last mode counts as ended only by the restore form with r; a plain reset with l would still
// be reported as left on. The names go into the failure text in this order.
constexpr std::array<ModeSwitch, 4> ModeSwitches = {{
    {"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
    {"application cursor keys", "\x1b[?1h", "\x1b[?1l"},
    {"application keypad", "\x1b=", "\x1b>"},
    {"Alt sends Escape", "\x1b[?1036h", "\x1b[?1036r"},
}};

// The mode switches left on at the end of the output.
std::string modesLeftOn(const std::string& output) {
  std::string left;
  for (const ModeSwitch& mode : ModeSwitches) {
    std::size_t on = output.rfind(mode.on);
    std::size_t off = output.rfind(mode.off);
    // Only the last occurrence of each sequence counts: on at 5 and 90 with off at 40 gives 90 and
    // 40, so the mode is left on. A mode never switched on is passed over, and one never switched
    // off is reported.
    if (on != std::string::npos && (off == std::string::npos || off < on)) {
      left += std::string(mode.name) + "; ";
    }
  }
  return left;
}

// The labels of the weapon screen by row; the rows between are blank.
constexpr std::array<std::string_view, 21> WeaponScreenLabels = {
    "Weapon Editor",
    "",
    "Weapon Number:",
    "(a)  Weapon Name:",
    "(b)  Size:",
    "(c)  Unknown AP:",
    "(d)  AP Value:",
    "(e)  HE Value:",
    "(f)  Accuracy:",
    "(g)  Range:",
    "(h)  HVAP Value:",
    "(i)  HEAT Value:",
    "(j)  Unknown A:",
    "(k)  Unknown B:",
    "(m)  Unknown C:",
    "",
    "(n)  Next Weapon",
    "(l)  Last Weapon",
    "(s)  Select Weapon by Number",
    "(v)  View Weapon Number List",
    "(q)  Quit",
};
constexpr std::size_t ValueColumn = 20;
constexpr std::size_t NameColumn = 22;
// The row of "(b)  Size:". Eleven value rows run from here to row 14, followed by the blank row
// where the cursor rests.
constexpr std::size_t FirstValueRow = 4;

// A label with its field behind it, from the given column.
std::string labelled(std::string_view label, std::size_t column, const std::string& field) {
  std::string row(label);
  // Pads the label with blanks up to the column; a label longer than the column would be cut, so
  // the columns must stay wider than the labels.
  row.resize(column, ' ');
  return row + field;
}

bool isDefaultPen(const ScreenCell& pen) {
  return pen.foreground == DefaultColour && pen.background == DefaultColour && !pen.bold &&
         !pen.blink && !pen.reverse;
}

}  // namespace

SessionOptions editorOptions(const std::string& term, const std::string& locale, int rows,
                             int columns) {
  // The empty braces are the program's arguments, which a test may fill in afterwards.
  return SessionOptions{EDITOR_PATH, {}, term, locale, rows, columns};
}

::testing::AssertionResult startAtTitle(PtyTerminal& terminal) {
  // The files must be there before the start: with one missing, the key that ends the title leads
  // to the warning and not to the weapon screen.
  if (!writeNationFiles(terminal.gameDirectory())) {
    return ::testing::AssertionFailure() << "cannot write the nation files";
  }
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (terminal.waitFor([&] { return showsTitle(terminal); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no title screen (" << titleDifference(terminal) << "):\n"
                                       << terminal.screenDump();
}

::testing::AssertionResult stillRunning(PtyTerminal& terminal) {
  // Settling first gives the editor time to react to the last key, so that an end caused by it is
  // seen by the check below, which does not wait.
  terminal.waitSettled();
  ExitStatus status = terminal.waitExit(Milliseconds(0));
  if (status.kind == ExitStatus::Kind::Running) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the editor ended: " << status << "\n"
                                       << terminal.screenDump();
}

std::string numberField(int value) {
  std::string digits = std::to_string(value);
  // 90 gets four blanks before it. The limit of 6 keeps the unsigned subtraction from wrapping: a
  // number of seven digits gets no blanks and is shown whole, wider than the field.
  return std::string(6 - std::min<std::size_t>(digits.size(), 6), ' ') + digits;
}

std::vector<std::string> numberedWeaponScreen(int weapon) {
  return weaponScreen(weapon, numberedWeaponName(weapon), numberedWeaponValues(weapon));
}

std::vector<std::string> weaponScreen(int weapon, const std::string& name,
                                      const WeaponValues& values) {
  std::vector<std::string> rows(WeaponScreenLabels.begin(), WeaponScreenLabels.end());
  rows[2] = labelled(rows[2], ValueColumn, numberField(weapon));
  rows[3] = labelled(rows[3], NameColumn, name);
  // The values must come in the order of the labels, as place 0 goes to row 4, place 1 to row 5
  // and so on.
  for (std::size_t place = 0; place < values.size(); ++place) {
    std::string& row = rows[FirstValueRow + place];
    row = labelled(row, ValueColumn, numberField(values[place]));
  }
  // The 21 labelled rows are followed by four blank ones.
  rows.resize(25);
  return rows;
}

std::string screenDifference(const PtyTerminal& terminal, const std::vector<std::string>& rows,
                             ScreenPosition cursor) {
  for (int row = 0; row < terminal.rows(); ++row) {
    auto index = static_cast<std::size_t>(row);
    std::string expected = index < rows.size() ? rows[index] : "";
    std::string shown = terminal.rowText(row);
    if (shown != expected) {
      return "row " + std::to_string(row) + " is '" + shown + "', not '" + expected + "'";
    }
  }
  // The cursor is compared only when every row matches, so a wrong text is reported before a wrong
  // position.
  ScreenPosition at = terminal.cursor();
  if (at == cursor) return "";
  return "cursor at " + std::to_string(at.row) + "," + std::to_string(at.column) + ", not " +
         std::to_string(cursor.row) + "," + std::to_string(cursor.column);
}

::testing::AssertionResult waitForScreen(PtyTerminal& terminal,
                                         const std::vector<std::string>& rows,
                                         ScreenPosition cursor) {
  if (terminal.waitFor([&] { return screenDifference(terminal, rows, cursor).empty(); })) {
    return ::testing::AssertionSuccess();
  }
  // The difference is worked out again here, so it describes the screen as it stands after the
  // wait.
  return ::testing::AssertionFailure() << screenDifference(terminal, rows, cursor) << ":\n"
                                       << terminal.screenDump();
}

::testing::AssertionResult startOnNumberedWeapons(PtyTerminal& terminal) {
  if (!writeNationFiles(terminal.gameDirectory(), numberedNationFile())) {
    return ::testing::AssertionFailure() << "cannot write the nation files";
  }
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  // The key is sent only once the title is complete; a failed send gives the same message as a
  // missing title.
  if (!terminal.waitFor([&] { return showsTitle(terminal); }) || !terminal.send(" ")) {
    return ::testing::AssertionFailure() << "no title screen:\n" << terminal.screenDump();
  }
  return waitForScreen(terminal, numberedWeaponScreen(1), WeaponScreenCursor);
}

::testing::AssertionResult startAndQuit(PtyTerminal& terminal) {
  if (auto title = startAtTitle(terminal); !title) return title;
  // Each step runs only if the one before succeeded, so q is not typed until the weapon screen
  // shows.
  if (!terminal.send(" ") || !terminal.waitForText("Weapon Number") || !terminal.send("q")) {
    return ::testing::AssertionFailure() << "no weapon screen:\n" << terminal.screenDump();
  }
  // This is the status of the program that was started. When that is a shell running the editor,
  // the editor's own status has to be checked apart, as from a line the shell prints.
  ExitStatus status = terminal.waitExit();
  if (status != ExitStatus::exited(0)) return ::testing::AssertionFailure() << status;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult terminalRestored(const PtyTerminal& terminal) {
  // Meant for after the program's end, since a running editor still holds the terminal. The
  // problems are gathered, not returned at the first, so one failure names them all.
  std::string problems = modesDifference(terminal.startModes(), terminal.currentModes());
  if (terminal.altScreenActive()) problems += "still on the alternate screen; ";
  if (!terminal.cursorVisible()) problems += "cursor hidden; ";
  if (!isDefaultPen(terminal.pen())) problems += "pen not reset; ";
  problems += modesLeftOn(terminal.output());
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal not restored: " << problems;
}

}  // namespace e2e
