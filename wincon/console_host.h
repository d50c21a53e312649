#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/text_console.h"
#include "wincon/vt_frames.h"

// The Windows console host: shows the text console in a console screen buffer of its own, the
// changed rows written as cells (or, in VT mode, as the frame writer's bytes), and reads the
// console's key records as PC key events. The user's screen buffer and input modes come back on
// every way out. A window smaller than 80x25 shows a notice instead, while which only q (quit)
// and Ctrl+C (the break key) act.
namespace wincon {

class ConsoleHost : public platform::Keyboard {
 public:
  // Takes over the console of standard input and output; nullptr and a message when there is
  // none.
  static std::unique_ptr<ConsoleHost> open(platform::TextConsole& console, Drawing drawing,
                                           std::string& error);
  ~ConsoleHost() override;
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  bool keyWaiting() override;
  platform::KeyEvent takeKey() override;
  void waitForKey() override;
  void discardWaitingKeys() override;
  void beep() override;
  [[noreturn]] void breakProgram() override;

  // The console shows Unicode: glyphs are drawn as themselves.
  bool utf8() const { return true; }

  // Shows the console (or the size notice): the rows that changed since the last frame.
  void present();

 private:
  explicit ConsoleHost(platform::TextConsole& console) : console_(console) {}
  bool start(Drawing drawing, std::string& error);
  void readInput(unsigned long timeoutMilliseconds);
  void followSize();
  void presentCells();
  void presentVt();
  void showSizeNotice();
  void takeKeysWhileTooSmall(const std::vector<platform::KeyEvent>& keys);

  platform::TextConsole& console_;
  platform::TextConsole shown_;
  bool shownKnown_ = false;
  platform::CursorPosition shownCursor_{-1, -1};
  bool tooSmall_ = false;
  bool noticeShown_ = false;
  int rows_ = platform::ScreenRows;
  int columns_ = platform::ScreenColumns;
  std::vector<platform::KeyEvent> keys_;
  bool vt_ = false;
  VtFrames vtFrames_;
  std::wstring vtText_;
};

}  // namespace wincon
