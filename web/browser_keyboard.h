#pragma once

#include "platform/keyboard.h"
#include "platform/text_console.h"

// The page's keyboard: the keys the page queued from its key events, and a wait that suspends
// the editor until the page has one, after the console has been handed to the page to paint.
namespace web {

class BrowserKeyboard : public platform::Keyboard {
 public:
  explicit BrowserKeyboard(const platform::TextConsole& console) : console_(console) {}

  bool keyWaiting() override;
  platform::KeyEvent takeKey() override;
  void waitForKey() override;
  void discardWaitingKeys() override;
  void beep() override;
  [[noreturn]] void breakProgram() override;

 private:
  const platform::TextConsole& console_;
};

// Hands the console's cells, cursor and text to the page, which paints what changed.
void presentFrame(const platform::TextConsole& console);

}  // namespace web
