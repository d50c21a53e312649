#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/keyboard.h"
#include "platform/text_console.h"

// Fakes shared by the unit tests and editor scenarios.
namespace testing_support {

// Thrown when the program under test waits for a key and the script has none left.
struct ScriptEnded {};
// Thrown by the break action instead of ending the test process.
struct BreakKeyPressed {};

// A keyboard that plays a script. Scripted keys arrive one at a time, each only when the program
// waits for a key (as if typed then); typed-ahead keys are waiting at once.
class ScriptedKeyboard : public platform::Keyboard {
 public:
  // Keys the user types later, one each time the program waits.
  void type(std::initializer_list<platform::KeyEvent> keys);
  // The bytes of a text as character keys; "\r" is Enter.
  void type(const std::string& text);
  // Keys already in the type-ahead buffer.
  void typeAhead(const std::string& text);
  void typeAhead(std::initializer_list<platform::KeyEvent> keys);
  // Something to do when the program next waits past the keys scripted so far, for example to
  // mark the screen or type keys ahead; it runs before the next scripted key arrives.
  void then(std::function<void()> action);

  bool keyWaiting() override { return !waiting_.empty(); }
  platform::KeyEvent takeKey() override;
  void waitForKey() override;
  void discardWaitingKeys() override;
  void beep() override { ++beeps; }
  [[noreturn]] void breakProgram() override { throw BreakKeyPressed{}; }

  int beeps = 0;
  int waits = 0;
  int discarded = 0;
  // Keys not yet typed, and keys typed but not taken.
  std::size_t keysLeft() const { return script_.size() + waiting_.size(); }

 private:
  std::deque<std::variant<platform::KeyEvent, std::function<void()>>> script_;
  std::deque<platform::KeyEvent> waiting_;
};

// The 25 rows of the console as text, each 80 bytes (glyph bytes as they are).
std::vector<std::string> screenRows(const platform::TextConsole& console);
// One row without its trailing spaces.
std::string rowText(const platform::TextConsole& console, int row);
// The attribute bytes of one row.
std::vector<std::uint8_t> rowAttributes(const platform::TextConsole& console, int row);
// Compares the console with expected rows (trailing spaces ignored, missing rows blank) and
// returns a readable difference, or the empty string when they match.
std::string screenDifference(const platform::TextConsole& console,
                             const std::vector<std::string>& expected);

// The environment variable that names the folder above the journals' own.
#ifdef _WIN32
inline constexpr const char* JournalHomeVariable = "LOCALAPPDATA";
#else
inline constexpr const char* JournalHomeVariable = "XDG_STATE_HOME";
#endif

// A fresh temporary directory made the working directory while the object lives.
class TemporaryGameDirectory {
 public:
  TemporaryGameDirectory();
  ~TemporaryGameDirectory();
  TemporaryGameDirectory(const TemporaryGameDirectory&) = delete;
  TemporaryGameDirectory& operator=(const TemporaryGameDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder the game's change journal is kept in: $JournalHomeVariable/weapon-editor.
  std::filesystem::path journalFolder() const { return root_ / "state" / "weapon-editor"; }
  // Writes a file of that name with the given bytes.
  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  // Writes all five nation files with the same bytes.
  void writeNationFiles(const std::vector<std::uint8_t>& bytes) const;
  // The bytes of a file in the directory.
  std::vector<std::uint8_t> readFile(const std::string& name) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path path_;
  std::filesystem::path previous_;
  std::optional<std::string> previousState_;
};

}  // namespace testing_support

namespace testing_support {

// Runs the whole editor on a scripted keyboard and the given console until it ends or waits for
// a key the script does not have. Gives the exit status, or nullopt when it was still running.
std::optional<int> runEditorScript(platform::TextConsole& console, ScriptedKeyboard& keyboard);

// The keys of a title screen pass: any key, here a space.
inline constexpr platform::KeyEvent AnyKey = platform::characterKey(' ');

}  // namespace testing_support

namespace testing_support {

// The whole editor on a game directory whose five nation files hold the given bytes, with the
// title already passed in its script.
struct EditorScenario {
  explicit EditorScenario(const std::vector<std::uint8_t>& nationFile) {
    game.writeNationFiles(nationFile);
    keyboard.type({AnyKey});
  }
  // Runs the script; the editor is expected to be waiting for more when it runs out.
  void run() { runResult = runEditorScript(console, keyboard); }

  TemporaryGameDirectory game;
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  std::optional<int> runResult;
};

}  // namespace testing_support
