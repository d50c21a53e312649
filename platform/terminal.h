#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/pc_colours.h"
#include "platform/text_console.h"

// The terminal host: shows the text console on the real terminal through ncursesw and turns
// what the terminal sends into PC key events. The console stands at the top left; a terminal
// smaller than 80x25 shows a notice instead, and keys typed meanwhile are not acted on.
namespace platform {

class Terminal : public Keyboard {
 public:
  // Takes over the terminal on standard input and output: raw mode, no echo, the alternate
  // screen, colours. Gives nullptr and a message when there is no usable terminal.
  static std::unique_ptr<Terminal> open(TextConsole& console, std::string& error);
  // Gives the terminal back as the user had it.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool keyWaiting() override;
  KeyEvent takeKey() override;
  void waitForKey() override;
  void discardWaitingKeys() override;
  void beep() override;
  [[noreturn]] void breakProgram() override;

  // Whether the terminal shows UTF-8 (otherwise ASCII stand-ins are drawn).
  bool utf8() const { return utf8_; }

  // Shows the console: the cells changed since the last time, and the cursor.
  void present();

 private:
  explicit Terminal(TextConsole& console);
  bool start(std::string& error);
  void armGuard();
  void sendFramesInOneWrite();
  void restore();

  // Reads what the terminal has sent, waiting at most `timeout` (-1: without limit) for it.
  void readInput(int timeoutMilliseconds);
  void decode(const unsigned char* bytes, std::size_t count);
  int escapeWaitMilliseconds() const;
  void followSignals();
  void followSize();
  void drawCell(int row, int column, Cell cell);
  void showSizeNotice();

  TextConsole& console_;
  TextConsole shown_;
  bool shownValid_ = false;
  bool tooSmall_ = false;
  bool started_ = false;
  bool utf8_ = true;
  ColourDepth depth_ = ColourDepth::Monochrome;
  termios userModes_{};
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point escapeDeadline_;
  std::deque<KeyEvent> keys_;
  std::vector<KeyEvent> decoded_;
  std::string leaveSequence_;
};

}  // namespace platform
