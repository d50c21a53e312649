/*
 * Plays scripted keys to the program under test, turns its console into comparable text, and gives
 * a test a temporary working directory. Keys pass through two queues: waitForKey moves them from
 * script_ to waiting_, and takeKey draws on waiting_ alone. When both are empty, waiting throws
 * ScriptEnded, which runEditorScript turns into nullopt, so that a test regains control from an
 * editor that would otherwise wait for ever.
 */
#include "support/test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/nation_file.h"
#include "support/nation_game.h"

namespace testing_support {

using platform::KeyEvent;

void ScriptedKeyboard::type(std::initializer_list<KeyEvent> keys) {
  script_.insert(script_.end(), keys.begin(), keys.end());
}

void ScriptedKeyboard::type(const std::string& text) {
  // Taken as unsigned char so that bytes above 127 do not turn negative on the way to
  // characterKey.
  for (unsigned char c : text) script_.push_back(platform::characterKey(c));
}

void ScriptedKeyboard::then(std::function<void()> action) {
  script_.push_back(std::move(action));
}

void ScriptedKeyboard::typeAhead(const std::string& text) {
  for (unsigned char c : text) waiting_.push_back(platform::characterKey(c));
}

void ScriptedKeyboard::typeAhead(std::initializer_list<KeyEvent> keys) {
  waiting_.insert(waiting_.end(), keys.begin(), keys.end());
}

KeyEvent ScriptedKeyboard::takeKey() {
  // The script is not consulted here: a program that takes a key without one waiting ends the run,
  // even if scripted keys remain.
  if (waiting_.empty()) throw ScriptEnded{};
  KeyEvent key = waiting_.front();
  waiting_.pop_front();
  return key;
}

void ScriptedKeyboard::waitForKey() {
  ++waits;
  // Returns at once, the script untouched, if a key is already waiting. Otherwise actions run in
  // order until a key arrives, either the next scripted one or one an action typed ahead. Actions
  // behind the last key still run before ScriptEnded is thrown.
  while (waiting_.empty()) {
    if (script_.empty()) throw ScriptEnded{};
    auto next = std::move(script_.front());
    // Removed before it is used, so an action may itself add to the script.
    script_.pop_front();
    if (auto* key = std::get_if<KeyEvent>(&next)) {
      waiting_.push_back(*key);
    } else {
      std::get<std::function<void()>>(next)();
    }
  }
}

void ScriptedKeyboard::discardWaitingKeys() {
  // Counts only keys that had arrived; those still in the script are kept and come later.
  discarded += static_cast<int>(waiting_.size());
  waiting_.clear();
}

std::vector<std::string> screenRows(const platform::TextConsole& console) {
  std::vector<std::string> rows;
  for (int row = 0; row < platform::ScreenRows; ++row) {
    std::string text;
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      text.push_back(static_cast<char>(console.cell(row, column).glyph));
    }
    rows.push_back(text);
  }
  return rows;
}

std::string rowText(const platform::TextConsole& console, int row) {
  std::string text = screenRows(console)[row];
  // In a blank row nothing is found and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::uint8_t> rowAttributes(const platform::TextConsole& console, int row) {
  std::vector<std::uint8_t> attributes;
  for (int column = 0; column < platform::ScreenColumns; ++column) {
    attributes.push_back(console.cell(row, column).attribute);
  }
  return attributes;
}

std::string screenDifference(const platform::TextConsole& console,
                             const std::vector<std::string>& expected) {
  std::ostringstream out;
  bool differs = false;
  // Lists all the rows, not just the differing ones, so that a mismatch marked "!" is seen in its
  // surroundings. Expected rows beyond the screen's last are not looked at.
  for (int row = 0; row < platform::ScreenRows; ++row) {
    std::string want = row < static_cast<int>(expected.size()) ? expected[row] : "";
    want.erase(want.find_last_not_of(' ') + 1);
    std::string have = rowText(console, row);
    if (want != have) differs = true;
    out << (want == have ? "  " : "! ") << row << (row < 10 ? " " : "") << " |" << have << "|";
    if (want != have) out << "  expected |" << want << "|";
    out << "\n";
  }
  return differs ? out.str() : "";
}

// A folder in memory where there is one, so that the syncs of every change cost the tests no
// disk time; the system's temporary folder otherwise, and always on Windows, where a path
// without a drive is no absolute one.
std::filesystem::path temporaryFolder() {
#ifndef _WIN32
  std::error_code error;
  if (access("/dev/shm", W_OK | X_OK) == 0 && std::filesystem::is_directory("/dev/shm", error)) {
    return "/dev/shm";
  }
#endif
  return std::filesystem::temp_directory_path();
}

// The game is a folder of its own in a fresh temporary folder, beside the state folder its
// change journal is kept in while the directory lives, so that no test writes the user's own.
TemporaryGameDirectory::TemporaryGameDirectory() : previous_(std::filesystem::current_path()) {
  // A string of its own, because mkdtemp writes the chosen name over the X's in place.
  std::string pattern = (temporaryFolder() / "weapon-editor-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
  path_ = root_ / "game";
  std::filesystem::create_directory(path_);
  // The old value is kept before it is overwritten; an empty previousState_ means the variable was
  // not set, which differs from set to nothing.
  const char* state = getenv(JournalHomeVariable);
  if (state != nullptr) previousState_ = state;
  setenv(JournalHomeVariable, (root_ / "state").string().c_str(), 1);
  std::filesystem::current_path(path_);
}

TemporaryGameDirectory::~TemporaryGameDirectory() {
  // Leaves the directory before it is deleted, so the process is not left with a working directory
  // that no longer exists.
  std::filesystem::current_path(previous_);
  if (previousState_) {
    setenv(JournalHomeVariable, previousState_->c_str(), 1);
  } else {
    unsetenv(JournalHomeVariable);
  }
  // Clean-up errors are collected here and dropped, so that a leftover file does not fail the
  // test.
  std::error_code ignored;
  // Make read-only test files and folders removable again.
  for (auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  // Comes after the permissions are widened, since entries cannot be removed from a folder the
  // user may not write to.
  std::filesystem::remove_all(root_, ignored);
}

void TemporaryGameDirectory::writeFile(const std::string& name,
                                       const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void TemporaryGameDirectory::writeNationFiles(const std::vector<std::uint8_t>& bytes) const {
  for (const char* name : platform::NationFileNames) writeFile(name, bytes);
}

std::vector<std::uint8_t> TemporaryGameDirectory::readFile(const std::string& name) const {
  return readBytes(path_ / name);
}

}  // namespace testing_support

#include "app/startup.h"

namespace testing_support {

std::optional<int> runEditorScript(platform::TextConsole& console, ScriptedKeyboard& keyboard) {
  try {
    return app::runEditor(console, keyboard).status;
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
}

}  // namespace testing_support
