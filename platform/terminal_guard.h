#pragma once

#include <termios.h>

#include <string>

// Puts the terminal back as the user had it on every way out: a normal end, the break key, a
// fatal signal or a crash. Signal handlers only use async-signal-safe calls: they write bytes
// prepared in advance and set the saved terminal modes.
namespace platform::terminal_guard {

struct Modes {
  int fd = -1;                // the terminal
  termios userModes{};        // as the program found them
  termios programModes{};     // raw, as the program runs
  std::string leaveSequence;  // leaves the program's screen: keypad, colours, cursor, screen
  std::string enterSequence;  // enters it again after a stop
};

// Installs the handlers: SIGTERM, SIGHUP, SIGINT, SIGQUIT and the crash signals restore the
// terminal and then end the program by the same signal; SIGTSTP restores it, stops, and on
// continuing takes the program's modes back and asks for a repaint; SIGWINCH asks for a resize.
// Must be called before the terminal library starts, so that it installs no handlers of its own.
void installSignalHandlers();

// Arms the handlers with what they restore; until then a signal only ends the program.
void arm(const Modes& modes);
// Disarms them (after a normal restore).
void disarm();

// Writes all bytes to a descriptor, going on after interruptions; async-signal-safe. Stops
// quietly when the descriptor takes no more (a terminal that is gone).
void writeAll(int fd, const char* bytes, std::size_t length);

// Restores the terminal now, as the handlers would.
void restoreNow();

// A descriptor that becomes readable when a signal asks the program to look again at the
// terminal (a resize, or a continue after a stop); and the reading of what it asked.
int wakeDescriptor();
struct WakeReasons {
  bool resized = false;
  bool repaint = false;
};
WakeReasons takeWakeReasons();

// Ends the program as the break key does on the PC: the terminal restored, death by SIGINT.
[[noreturn]] void endByBreak();

}  // namespace platform::terminal_guard
