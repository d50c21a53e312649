#pragma once

#include <termios.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/terminfo_caps.h"
#include "platform/frame_writer.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"

// The terminal host: shows the text console on the real terminal, one write() per frame made by
// the frame writer, and turns what the terminal sends into PC key events. The console stands at
// the top left; a terminal smaller than 80x25 shows a notice instead, while which only q (quit),
// Ctrl+C (the break key) and Ctrl+Z (suspend) are acted on. Ctrl+Z at any wait stops the editor
// when a shell with job control started it. The terminal is read only when no key is waiting,
// so a flood of keys waits in the terminal's own buffer.
namespace host {

class Terminal : public platform::Keyboard {
 public:
  // Takes over the controlling terminal, standard input when it is a terminal or else /dev/tty,
  // read and written and its modes set on that one descriptor: raw mode, no echo, the alternate
  // screen, keypad transmit mode, bracketed paste. Gives nullptr and a message when there is no
  // usable terminal.
  static std::unique_ptr<Terminal> open(platform::TextConsole& console, std::string& error);
  // Gives the terminal back as the user had it.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool keyWaiting() override;
  platform::KeyEvent takeKey() override;
  void waitForKey() override;
  bool waitForKeyFor(int milliseconds) override;
  void discardWaitingKeys() override;
  void acceptPaste(bool accept) override { acceptingPaste_ = accept; }
  void beep() override;
  [[noreturn]] void breakProgram() override;

  // Whether the terminal shows UTF-8 (otherwise ASCII stand-ins are drawn).
  bool utf8() const { return caps_.caps().utf8; }

  // Shows the console (or the size notice): what changed since the last frame, in one write.
  void present();

 private:
  Terminal(platform::TextConsole& console, int fd, bool ownDescriptor);
  bool start(std::string& error);
  bool loadProfile(std::string& error);
  void prepareForDrawing();
  void enterRawMode();
  void armGuard();

  // Whether a key can be taken: pasted keys are dropped first unless a line takes them.
  bool keyReady();
  // Reads what the terminal sends once, blocking until it comes; while the decoder holds part of
  // a sequence, only until that times out.
  void readInput();
  // Whether input comes within the time; a signal that wakes the program is followed.
  bool inputWithin(int milliseconds);
  void readOnce();
  void deliver();
  void takeKeyWhileTooSmall(const platform::KeyEvent& key);
  void followSignals();
  void followSize();
  void showSizeNotice();
  void send(const std::string& bytes);

  platform::TextConsole& console_;
  int fd_;
  bool ownDescriptor_;
  TerminalProfile profile_;
  platform::PreparedCaps caps_;
  platform::ShownFrame shown_;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  int rows_ = platform::ScreenRows;
  int columns_ = platform::ScreenColumns;
  bool started_ = false;
  bool xterm_ = false;
  bool acceptingPaste_ = false;
  termios userModes_{};
  platform::KeyDecoder decoder_;
  std::deque<platform::KeyEvent> keys_;  // the type-ahead buffer
  std::vector<platform::KeyEvent> decoded_;
  std::string frame_;
};

// The directories where terminfo looks for entries: TERMINFO, ~/.terminfo, those of
// TERMINFO_DIRS, and the system's. Cannot fail.
std::vector<std::string> terminfoDirectories();

}  // namespace host
