#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>

#include "e2e/launch.h"
#include "e2e/terminal_modes.h"

struct VTerm;

// Runs a program in a pseudo-terminal and reads its screen back through libvterm, as a person
// at a terminal of that size and type would see it.
namespace e2e {

// What common keys send on an xterm-like terminal in its normal (not application) modes.
namespace keys {
inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view Right = "\x1b[C";
inline constexpr std::string_view Left = "\x1b[D";
// The arrows as an xterm sends them once a program has switched on application cursor keys.
inline constexpr std::string_view ApplicationUp = "\x1bOA";
inline constexpr std::string_view ApplicationDown = "\x1bOB";
inline constexpr std::string_view ApplicationRight = "\x1bOC";
inline constexpr std::string_view ApplicationLeft = "\x1bOD";
inline constexpr std::string_view Home = "\x1b[H";
inline constexpr std::string_view End = "\x1b[F";
inline constexpr std::string_view PageUp = "\x1b[5~";
inline constexpr std::string_view PageDown = "\x1b[6~";
inline constexpr std::string_view Delete = "\x1b[3~";
inline constexpr std::string_view F1 = "\x1bOP";
inline constexpr std::string_view F10 = "\x1b[21~";
inline constexpr std::string_view Enter = "\r";
inline constexpr std::string_view Escape = "\x1b";
inline constexpr std::string_view Backspace = "\x7f";
inline constexpr std::string_view Tab = "\t";
inline constexpr std::string_view CtrlC = "\x03";
}  // namespace keys

// A colour as the terminal holds it: a palette index 0 to 255, or one of these.
inline constexpr int DefaultColour = -1;  // the terminal's own foreground or background
inline constexpr int RgbColour = -2;      // a direct colour, not from the palette

// One cell of the screen.
struct ScreenCell {
  char32_t character = U' ';  // a blank that was never written reads as a space
  int foreground = DefaultColour;
  int background = DefaultColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct ScreenPosition {
  int row = 0;
  int column = 0;
  bool operator==(const ScreenPosition&) const = default;
};

class PtyTerminal {
 public:
  // Makes the session's game directory; the program starts only with start().
  explicit PtyTerminal(SessionOptions options);
  // Kills the program if it still runs, and removes the game directory.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // The working directory of the program, for the test to fill before start().
  const TempDirectory& gameDirectory() const { return directory_; }
  // Opens the pseudo-terminal in cooked mode and starts the program in it; false on failure.
  bool start();
  pid_t pid() const { return pid_; }
  // The master side of the pseudo-terminal, non-blocking, for a writer of its own (a flood of
  // input) that waits on it with poll; -1 before start().
  int masterDescriptor() const { return master_; }

  // Types bytes on the keyboard; false if they could not all be written within the time-out.
  bool send(std::string_view bytes, Milliseconds timeout = DefaultTimeout);
  // Sends a signal to the program.
  void signal(int signalNumber);
  // Closes the terminal as a closed window or a dropped connection does; the screen then keeps
  // what it last showed.
  void hangUp();
  // Changes the terminal's size; the kernel tells the program with SIGWINCH.
  void resize(int rows, int columns);

  // Each wait reads the program's output until its condition holds (true) or the time-out
  // passes or the output has ended without it (false). None ever blocks beyond its time-out.
  bool waitFor(const std::function<bool()>& condition, Milliseconds timeout = DefaultTimeout);
  bool waitForText(std::string_view text, Milliseconds timeout = DefaultTimeout);
  bool waitForRowText(int row, std::string_view text, Milliseconds timeout = DefaultTimeout);
  // True once no output has come for `quiet`, or the output has ended.
  bool waitSettled(Milliseconds quiet = Milliseconds(300), Milliseconds timeout = DefaultTimeout);
  // Reads output until the program ends or the time-out passes; gives its status then.
  ExitStatus waitExit(Milliseconds timeout = DefaultTimeout);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // A row's text in UTF-8, trailing spaces removed.
  std::string rowText(int row) const;
  // Every row's text, each followed by a newline.
  std::string screenText() const;
  // The screen with row numbers and a frame, for failure messages.
  std::string screenDump() const;
  ScreenCell cell(int row, int column) const;
  ScreenPosition cursor() const;
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreenActive() const { return altScreen_; }
  // The pen the terminal writes new text with (after a reset: default colours, no bold).
  ScreenCell pen() const;

  // Everything the program has written to the terminal so far.
  const std::string& output() const { return output_; }
  // The modes the terminal had when the program started, and the modes it has now.
  const termios& startModes() const { return startModes_; }
  termios currentModes() const;

 private:
  void setUpScreen();
  bool openTerminal(int& slave);
  bool pump(Milliseconds wait);
  void take(const char* bytes, std::size_t count);
  bool reap();
  void drain(Clock::time_point deadline);
  void kill();
  // libvterm's callbacks, which write its replies back and follow the cursor and screen modes.
  friend struct VTermCallbacks;

  SessionOptions options_;
  TempDirectory directory_;
  int rows_;
  int columns_;
  int master_ = -1;
  pid_t pid_ = -1;
  ExitStatus status_;
  bool outputEnded_ = false;
  VTerm* vterm_ = nullptr;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  std::string output_;
  termios startModes_{};
};

}  // namespace e2e
