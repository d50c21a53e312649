/*
 * Drives the editor in a terminal and compares its weapon screen with rows predicted from a model
 * of the nation files. A test builds its session options with faultOptions, and
 * startOnWeaponScreen then leaves weapon 1 showing, the state sendsRunNoCommand begins from.
 * Screen checks go through waitForWeapon, which retries weaponDifference until it finds nothing,
 * so a half-drawn screen is no failure while the wait lasts. Each step returns at its first
 * failure, and nothing after it is typed.
 */
#include "faults/nation_game.h"

#include <algorithm>
#include <fstream>

#include "e2e/editor_session.h"
#include "e2e/title_screen.h"

namespace faults {

namespace {

// Widths a label is padded to: a number field begins at zero-based column 20, the name at 22.
constexpr std::size_t ValueColumn = 20;
constexpr std::size_t NameColumn = 22;

// The path of the AddressSanitizer runtime this process runs with, or "" when it has none. An
// instrumented editor wants it loaded before anything else, and so before the interposer.
std::string sanitizerRuntime() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // The address, permission, offset, device and inode fields of a maps line hold no slash, so
    // the first one starts the path.
    std::size_t path = line.find('/');
    if (path != std::string::npos && line.find("/libasan.so", path) != std::string::npos) {
      return line.substr(path);
    }
  }
  return "";
}

// Trailing blanks are cut because rowText is compared for equality and gives a blank row as "". If
// the whole row is blank, npos + 1 wraps to 0 and the result is empty.
std::string labelled(std::string_view label, std::size_t column, const std::string& field) {
  std::string row(label);
  row.resize(column, ' ');
  row += field;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Stops at the first zero byte; a name that fills the slot has none and is taken whole.
std::string nameAt(const testing_support::Bytes& bytes, int offset) {
  auto slot = bytes.begin() + offset;
  return std::string(slot, std::find(slot, slot + testing_support::NameSlotSize, 0));
}

// The first of rows 2 to 14, 22 to 24 and the cursor that is not as expected; empty when all are.
std::string weaponDifference(const e2e::PtyTerminal& terminal, const std::vector<std::string>& rows,
                             std::string_view warning) {
  std::vector<std::string> expected(25);
  // The 13 rows land on indexes 2 to 14; more than 23 would run past the vector. Rows left unset,
  // 22 and 23 among them, are expected blank.
  std::copy(rows.begin(), rows.end(), expected.begin() + 2);
  expected[24] = warning;
  for (int row : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 22, 23, 24}) {
    std::string shown = terminal.rowText(row);
    if (shown != expected[static_cast<std::size_t>(row)]) {
      return "row " + std::to_string(row) + " is '" + shown + "', not '" +
             expected[static_cast<std::size_t>(row)] + "'";
    }
  }
  if (terminal.cursor() == e2e::WeaponScreenCursor) return "";
  return "cursor at " + std::to_string(terminal.cursor().row) + "," +
         std::to_string(terminal.cursor().column);
}

}  // namespace

std::string editBytes(const Field& field, const std::string& typed) {
  // A lone "-" counts as 0, since std::stoi would throw on it, as it does on other text that
  // starts with no number.
  testing_support::Bytes bytes =
      field.isName ? testing_support::storedName(typed)
                   : testing_support::Bytes{
                         testing_support::storedNumber(std::stoi(typed == "-" ? "0" : typed))};
  // Built from the range, not as a C string, so zero bytes survive: the number 0 gives a string of
  // length one, not an empty one.
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> NationGame::weaponRows(int weapon, bool unreadable) const {
  const testing_support::Bytes& primary = bytes("OBPZ");
  std::string name = unreadable ? "" : nameAt(primary, offsetOf(Fields[0], weapon));
  std::vector<std::string> rows = {
      labelled("Weapon Number:", ValueColumn, e2e::numberField(weapon)),
      labelled(Fields[0].label, NameColumn, name)};
  // Fields[0] is the name, already placed at its own column. Fields[n] ends up on screen row 3 +
  // n, so the order of Fields must be that of the screen.
  for (std::size_t place = 1; place < Fields.size(); ++place) {
    auto offset = static_cast<std::size_t>(offsetOf(Fields[place], weapon));
    int value = unreadable ? 0 : primary[offset];
    rows.push_back(labelled(Fields[place].label, ValueColumn, e2e::numberField(value)));
  }
  return rows;
}

e2e::SessionOptions faultOptions(const std::string& rules, const std::filesystem::path& log) {
  e2e::SessionOptions options = e2e::editorOptions();
  std::string runtime = sanitizerRuntime();
  // This assignment replaces whatever environment editorOptions had set.
  options.environment = {
      "LD_PRELOAD=" + (runtime.empty() ? "" : runtime + ":") + FAULTS_LIBRARY_PATH,
      "WEAPON_FAULTS=" + rules};
  if (!log.empty()) options.environment.push_back("WEAPON_FAULTS_LOG=" + log.string());
  return options;
}

::testing::AssertionResult waitForWeapon(e2e::PtyTerminal& terminal,
                                         const std::vector<std::string>& rows,
                                         std::string_view warning) {
  if (terminal.waitFor([&] { return weaponDifference(terminal, rows, warning).empty(); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << weaponDifference(terminal, rows, warning) << ":\n"
                                       << terminal.screenDump();
}

::testing::AssertionResult startOnWeaponScreen(e2e::PtyTerminal& terminal, const NationGame& game,
                                               bool unreadable, std::string_view notice) {
  // The files must be in place before the start, so that the first weapon screen comes from the
  // model.
  if (!game.writeInto(terminal.gameDirectory())) {
    return ::testing::AssertionFailure() << "cannot write the nation files";
  }
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (!terminal.waitFor([&] { return e2e::showsTitle(terminal); }) || !terminal.send(" ")) {
    return ::testing::AssertionFailure() << "no title screen:\n" << terminal.screenDump();
  }
  return waitForWeapon(terminal, game.weaponRows(1, unreadable), notice);
}

::testing::AssertionResult answerPrompt(e2e::PtyTerminal& terminal, char key,
                                        std::string_view text) {
  // Both the "?" and the cursor right behind it are required; on the waiting weapon screen row 23
  // is blank, so an old screen cannot match.
  auto prompting = [&] {
    return terminal.rowText(23) == "?" && terminal.cursor() == e2e::ScreenPosition{23, 1};
  };
  // Returns once Enter is sent, without waiting for its effect; the caller checks the resulting
  // screen.
  if (!terminal.send(std::string(1, key)) || !terminal.waitFor(prompting) || !terminal.send(text) ||
      !terminal.send(e2e::keys::Enter)) {
    return ::testing::AssertionFailure() << "no prompt for " << key << ":\n"
                                         << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult sendsRunNoCommand(
    e2e::PtyTerminal& terminal, const NationGame& game, const std::vector<std::string>& strings,
    e2e::Milliseconds settle, const std::function<std::string(const std::string&)>& shown) {
  // On weapon 2 a string wrongly taken as l would show, as it steps back to weapon 1.
  if (!terminal.send("n")) return ::testing::AssertionFailure() << "cannot type n";
  if (auto second = waitForWeapon(terminal, game.weaponRows(2)); !second) return second;
  for (const std::string& string : strings) {
    // Without the settling wait the check below could pass on the old screen, before the string
    // had acted.
    if (!terminal.send(string) || !terminal.waitSettled(settle)) {
      return ::testing::AssertionFailure() << "cannot send " << shown(string);
    }
    if (auto still = waitForWeapon(terminal, game.weaponRows(2)); !still) {
      return still << shown(string);
    }
  }
  if (!terminal.send("l")) return ::testing::AssertionFailure() << "cannot type l";
  return waitForWeapon(terminal, game.weaponRows(1)) << "keys still work";
}

::testing::AssertionResult quitRestored(e2e::PtyTerminal& terminal) {
  if (!terminal.send("q")) return ::testing::AssertionFailure() << "cannot type q";
  // The terminal is examined only after the exit, once the editor can no longer change it.
  e2e::ExitStatus status = terminal.waitExit();
  if (status != e2e::ExitStatus::exited(0)) return ::testing::AssertionFailure() << status;
  return e2e::terminalRestored(terminal);
}

}  // namespace faults
