/*
 * Brings the editor, hexedit and the floor to a known screen, so that each measurement starts from
 * the same state. The start functions write the files the program needs, launch it and wait on a
 * predicate that reads the terminal's rows or output, giving up at the first step that fails. Only
 * the demo game relies on shared state: useWeaponTable has to name its program before writeGame is
 * asked for that size.
 */
#include "bench/game.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "e2e/game_files.h"
#include "e2e/plain_run.h"
#include "e2e/title_screen.h"

namespace bench {

namespace {

std::string weaponTable;

// The demo files come from running another program, which has to exit with 0. A `missing` name
// that the demo did not write is no failure, since remove reports an absent file without setting
// the error.
bool writeDemoGame(const e2e::TempDirectory& directory, const std::string& missing) {
  e2e::SessionOptions options = programOptions(weaponTable, {"demo", directory.path().string()});
  if (weaponTable.empty() ||
      e2e::runWithoutTerminal(options).status != e2e::ExitStatus::exited(0)) {
    return false;
  }
  std::error_code error;
  if (!missing.empty()) std::filesystem::remove(directory.path() / missing, error);
  return !error;
}

}  // namespace

void useWeaponTable(const std::string& path) {
  weaponTable = path;
}

const char* sizeName(NationSize size) {
  switch (size) {
    case NationSize::Small:
      return "7 KB";
    case NationSize::Large:
      return "100 MB";
    case NationSize::Demo:
      return "demo game";
  }
  return "";
}

bool writeGame(const e2e::TempDirectory& directory, NationSize size, const std::string& missing) {
  if (size == NationSize::Demo) return writeDemoGame(directory, missing);
  const std::string bytes = e2e::numberedNationFile();
  for (const char* name : e2e::NationFileNames) {
    if (name == missing) continue;
    if (!directory.writeFile(name, bytes)) return false;
    if (size == NationSize::Small) continue;
    std::error_code error;
    // Growing the file leaves the table in its first bytes and makes the rest read as zeros.
    std::filesystem::resize_file(directory.path() / name, LargeNationBytes, error);
    if (error) return false;
  }
  return true;
}

e2e::SessionOptions programOptions(const std::string& program, std::vector<std::string> arguments) {
  e2e::SessionOptions options;
  options.program = program;
  options.arguments = std::move(arguments);
  return options;
}

bool showsWeapon(const e2e::PtyTerminal& terminal, int weapon) {
  std::string row = terminal.rowText(2);
  // The leading space keeps weapon 1 from matching a row that ends in 11 or 241.
  std::string number = " " + std::to_string(weapon);
  return row.starts_with("Weapon Number:") && row.size() == 26 && row.ends_with(number) &&
         terminal.rowText(20) == "(q)  Quit" && terminal.rowText(23).empty();
}

bool startOnWeaponScreen(e2e::PtyTerminal& terminal, NationSize size) {
  // The title has to settle before the space that dismisses it is sent, and the weapon screen
  // before the caller starts to measure.
  return writeGame(terminal.gameDirectory(), size) && terminal.start() &&
         terminal.waitFor([&] { return e2e::showsTitle(terminal); }) &&
         terminal.waitSettled(e2e::Milliseconds(50)) && terminal.send(" ") &&
         terminal.waitFor([&] { return showsWeapon(terminal, 1); }) &&
         terminal.waitSettled(e2e::Milliseconds(50));
}

std::string findHexedit() {
  for (const char* path : {"/usr/bin/hexedit", "/usr/local/bin/hexedit"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

e2e::SessionOptions hexeditOptions(const std::string& hexedit) {
  return programOptions(hexedit, {"OBPZ"});
}

bool writeHexeditFile(const e2e::TempDirectory& directory) {
  return directory.writeFile("OBPZ", e2e::numberedNationFile());
}

bool hexeditStarted(const e2e::PtyTerminal& terminal) {
  // Row 23 begins at offset 0x170, which is 368 or 23 rows of 16 bytes, so a full screen has been
  // drawn.
  return hexeditAt(terminal, 0) && terminal.rowText(23).starts_with("00000170");
}

bool hexeditAt(const e2e::PtyTerminal& terminal, long offset) {
  char text[40];
  // 0x1B58 is 7000, the size of the file, so this matches no file of another length. Offset 368
  // gives "--0x170/0x1B58--".
  std::snprintf(text, sizeof text, "--0x%lX/0x1B58--", offset);
  return terminal.rowText(24).find(text) != std::string::npos;
}

bool startHexedit(e2e::PtyTerminal& terminal) {
  return writeHexeditFile(terminal.gameDirectory()) && terminal.start() &&
         terminal.waitFor([&] { return hexeditStarted(terminal); }) &&
         terminal.waitSettled(e2e::Milliseconds(50));
}

bool floorReady(const e2e::PtyTerminal& terminal) {
  // Compares the whole output, so this stops holding once the floor sends anything more.
  return terminal.output() == "ready";
}

bool startFloor(e2e::PtyTerminal& terminal) {
  return terminal.start() && terminal.waitFor([&] { return floorReady(terminal); });
}

}  // namespace bench
