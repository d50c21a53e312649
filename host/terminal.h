#pragma once

#include <termios.h>

#include <chrono>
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
// the top left; a terminal smaller than 80x25 shows a notice instead, while which only q (quit)
// and Ctrl+C (the break key) are acted on.
namespace host {

class Terminal : public platform::Keyboard {
 public:
  // Takes over the terminal on standard input and output: raw mode, no echo, the alternate
  // screen, keypad transmit mode. Gives nullptr and a message when there is no usable terminal.
  static std::unique_ptr<Terminal> open(platform::TextConsole& console, std::string& error);
  // Gives the terminal back as the user had it.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool keyWaiting() override;
  platform::KeyEvent takeKey() override;
  void waitForKey() override;
  void discardWaitingKeys() override;
  void beep() override;
  [[noreturn]] void breakProgram() override;

  // Whether the terminal shows UTF-8 (otherwise ASCII stand-ins are drawn).
  bool utf8() const { return profile_.caps.utf8; }

  // Shows the console (or the size notice): what changed since the last frame, in one write.
  void present();

 private:
  explicit Terminal(platform::TextConsole& console);
  bool start(std::string& error);
  bool loadProfile(std::string& error);
  void adaptCaps();
  void enterRawMode();
  void armGuard();

  // Reads what the terminal has sent, waiting at most `timeout` (-1: without limit) for it.
  void readInput(int timeoutMilliseconds);
  void decode(const unsigned char* bytes, std::size_t count);
  void takeKeysWhileTooSmall();
  int escapeWaitMilliseconds() const;
  void followSignals();
  void followSize();
  void showSizeNotice();
  void send(const std::string& bytes);

  platform::TextConsole& console_;
  TerminalProfile profile_;
  platform::ShownFrame shown_;
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  int rows_ = platform::ScreenRows;
  int columns_ = platform::ScreenColumns;
  bool started_ = false;
  bool inputJustRead_ = false;  // waitForKey has just read input: keyWaiting need not poll
  bool xterm_ = false;
  termios userModes_{};
  platform::KeyDecoder decoder_;
  int escapeWait_ = platform::EscapeTimeoutMilliseconds;
  std::chrono::steady_clock::time_point escapeDeadline_;
  std::vector<platform::KeyEvent> keys_;  // the type-ahead buffer, from keysTaken_ on
  std::size_t keysTaken_ = 0;
  std::vector<platform::KeyEvent> decoded_;
  std::string frame_;
  std::string userRendition_;  // the terminal's own sgr0, for the leave
};

// The directories where terminfo looks for entries: TERMINFO, ~/.terminfo, those of
// TERMINFO_DIRS, and the system's. Cannot fail.
std::vector<std::string> terminfoDirectories();

}  // namespace host
