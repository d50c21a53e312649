#include "faults/nation_game.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "e2e/editor_session.h"
#include "e2e/game_files.h"
#include "e2e/title_screen.h"

namespace faults {

namespace {

constexpr std::size_t FileSize = 7200;
constexpr std::size_t ValueColumn = 20;
constexpr std::size_t NameColumn = 22;

// Bytes that differ from file to file and from one offset to the next, never zero.
std::string fillerOf(std::size_t file) {
  std::string bytes(FileSize, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 7 + file * 37) % 251 + 1);
  }
  return bytes;
}

// "Arm 12 PZ": a name slot with the weapon's number and the file's letters, ended by a zero
// byte and followed by filler.
void nameWeapons(std::string& bytes, const std::string& file) {
  for (int weapon = 1; weapon <= LastWeapon; ++weapon) {
    std::string name = "Arm " + std::to_string(weapon) + " " + file.substr(2);
    bytes.replace(static_cast<std::size_t>(weapon * NameSlotSize), name.size() + 1,
                  name + std::string(1, '\0'));
  }
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path of the AddressSanitizer runtime this process runs with, or "" when it has none. An
// instrumented editor wants it loaded before anything else, and so before the interposer.
std::string sanitizerRuntime() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::size_t path = line.find('/');
    if (path != std::string::npos && line.find("/libasan.so", path) != std::string::npos) {
      return line.substr(path);
    }
  }
  return "";
}

std::string labelled(std::string_view label, std::size_t column, const std::string& field) {
  std::string row(label);
  row.resize(column, ' ');
  row += field;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

std::string nameAt(const std::string& bytes, int offset) {
  std::string slot = bytes.substr(static_cast<std::size_t>(offset), NameSlotSize);
  return slot.substr(0, slot.find('\0'));
}

// The first of rows 2 to 14, 22 to 24 and the cursor that is not as expected; empty when all are.
std::string weaponDifference(const e2e::PtyTerminal& terminal, const std::vector<std::string>& rows,
                             std::string_view warning) {
  std::vector<std::string> expected(25);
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

const Field* fieldOfKey(char key) {
  auto field =
      std::find_if(Fields.begin(), Fields.end(), [&](const Field& f) { return f.key == key; });
  return field == Fields.end() ? nullptr : &*field;
}

std::string editBytes(const Field& field, const std::string& typed) {
  if (field.isName) {
    std::string name = typed.substr(0, NameSlotSize);
    return name.size() < NameSlotSize ? name + std::string(1, '\0') : name;
  }
  // A number above 255 is stored as 255; below, its low eight bits count.
  int number = std::stoi(typed == "-" ? "0" : typed);
  return std::string(1, static_cast<char>(std::min(number, 255) & 0xFF));
}

NationGame::NationGame() {
  for (std::size_t file = 0; file < e2e::NationFileNames.size(); ++file) {
    std::string name = e2e::NationFileNames[file];
    files_[name] = fillerOf(file);
    nameWeapons(files_[name], name);
  }
}

bool NationGame::writeInto(const e2e::TempDirectory& directory) const {
  return std::all_of(files_.begin(), files_.end(), [&](const auto& file) {
    return directory.writeFile(file.first, file.second);
  });
}

void NationGame::take(int offset, std::string_view bytes, const std::vector<std::string>& only) {
  for (auto& [name, content] : files_) {
    if (only.empty() || std::find(only.begin(), only.end(), name) != only.end()) {
      content.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    }
  }
}

std::string NationGame::differences(const e2e::TempDirectory& directory) const {
  for (const char* name : e2e::NationFileNames) {
    if (!files_.count(name) && std::filesystem::exists(directory.path() / name)) {
      return std::string(name) + " is there";
    }
  }
  for (const auto& [name, want] : files_) {
    std::string have = readFile(directory.path() / name);
    if (have.size() != want.size()) return name + " has " + std::to_string(have.size()) + " bytes";
    auto [at, unused] = std::mismatch(have.begin(), have.end(), want.begin());
    if (at == have.end()) continue;
    auto offset = at - have.begin();
    return name + " differs at " + std::to_string(offset) + ": " +
           std::to_string(static_cast<unsigned char>(*at)) + ", not " +
           std::to_string(static_cast<unsigned char>(want[static_cast<std::size_t>(offset)]));
  }
  return "";
}

std::vector<std::string> NationGame::weaponRows(int weapon, bool unreadable) const {
  const std::string& primary = files_.at("OBPZ");
  std::string name = unreadable ? "" : nameAt(primary, offsetOf(Fields[0], weapon));
  std::vector<std::string> rows = {
      labelled("Weapon Number:", ValueColumn, e2e::numberField(weapon)),
      labelled(Fields[0].label, NameColumn, name)};
  for (std::size_t place = 1; place < Fields.size(); ++place) {
    auto offset = static_cast<std::size_t>(offsetOf(Fields[place], weapon));
    int value = unreadable ? 0 : static_cast<unsigned char>(primary[offset]);
    rows.push_back(labelled(Fields[place].label, ValueColumn, e2e::numberField(value)));
  }
  return rows;
}

e2e::SessionOptions faultOptions(const std::string& rules, const std::filesystem::path& log) {
  e2e::SessionOptions options = e2e::editorOptions();
  std::string runtime = sanitizerRuntime();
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
                                               bool unreadable) {
  if (!game.writeInto(terminal.gameDirectory())) {
    return ::testing::AssertionFailure() << "cannot write the nation files";
  }
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (!terminal.waitFor([&] { return e2e::showsTitle(terminal); }) || !terminal.send(" ")) {
    return ::testing::AssertionFailure() << "no title screen:\n" << terminal.screenDump();
  }
  return waitForWeapon(terminal, game.weaponRows(1, unreadable));
}

::testing::AssertionResult answerPrompt(e2e::PtyTerminal& terminal, char key,
                                        std::string_view text) {
  auto prompting = [&] {
    return terminal.rowText(23) == "?" && terminal.cursor() == e2e::ScreenPosition{23, 1};
  };
  if (!terminal.send(std::string(1, key)) || !terminal.waitFor(prompting) || !terminal.send(text) ||
      !terminal.send(e2e::keys::Enter)) {
    return ::testing::AssertionFailure() << "no prompt for " << key << ":\n"
                                         << terminal.screenDump();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace faults
