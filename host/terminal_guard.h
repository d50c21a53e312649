#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

// Puts the terminal back as the user had it on every way out: a normal end, the break key, the
// end of input, a signal whose default action ends the process, or a crash. All of them leave
// through restoreNow(), which writes the same bytes. Signal handlers only use async-signal-safe
// calls: they write bytes prepared in advance and set the saved terminal modes.
namespace host::terminal_guard {

struct Modes {
  int fd = -1;                // the terminal, read and written, whose modes are set
  termios userModes{};        // as the program found them
  termios programModes{};     // raw, as the program runs
  std::string leaveSequence;  // leaves the program's screen: keypad, colours, cursor, screen
  std::string enterSequence;  // enters it again after a stop
};

// Sets the signal mask and installs the handlers: every ending signal (platform::endingSignals)
// restores the terminal and then ends the program by the same signal, except that one ignored at
// entry other than a crash signal stays ignored; SIGXFSZ is ignored, so that a write beyond the
// file-size limit fails with EFBIG; SIGTSTP, SIGTTIN and SIGTTOU restore the terminal, stop, and
// on continuing in the foreground take the program's modes back and ask for a repaint; SIGCONT
// asks for a repaint and SIGWINCH for a resize. Unblocks all of these, whatever the parent left
// blocked.
void installSignalHandlers();

// Arms the handlers with what they restore, then takes the terminal: the program's modes and the
// enter sequence. Until then a signal only ends the program.
void arm(const Modes& modes);

// Whether the terminal is in the program's modes (not given back for a stop).
bool holdsTerminal();
// Takes the terminal back after a stop, when the program is in the foreground again.
void takeBackInForeground();
// Stops the program as Ctrl+Z does in a shell with job control, the terminal given back until it
// continues; does nothing where no shell would continue it. Gives whether it stopped.
bool suspend();

// Writes all bytes to a descriptor, going on after interruptions; async-signal-safe. Stops
// when the descriptor takes no more (a terminal that is gone) and gives false then.
bool writeAll(int fd, const char* bytes, std::size_t length);

// Restores the terminal now and disarms the handlers: writes the leave sequence, giving up when
// the terminal takes nothing for a short while (a stalled terminal), and sets the user's modes.
// Does nothing when not armed. Async-signal-safe.
void restoreNow();

// The descriptor the program reads the terminal from. A signal that asks the program to look
// again at the terminal (a resize, or a continue after a stop) turns it into one that reads as
// the end of input at once, so that a blocking read or poll returns even when the signal came
// just before it began; takeWakeReasons turns it back.
int inputDescriptor();
// Whether such a signal has come since the last takeWakeReasons.
bool wokenUp();
struct WakeReasons {
  bool resized = false;
  bool repaint = false;
};
WakeReasons takeWakeReasons();

// Ends the program as the break key does on the PC: the terminal restored, death by SIGINT.
[[noreturn]] void endByBreak();
// Ends the program when the terminal has gone (its input ended): the terminal restored as far
// as it can be, death by SIGHUP as a hang-up gives.
[[noreturn]] void endByHangUp();
// Ends the program with an exit status, the terminal restored first.
[[noreturn]] void endWithStatus(int status);

}  // namespace host::terminal_guard
