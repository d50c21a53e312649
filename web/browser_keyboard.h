#pragma once

#include "platform/keyboard.h"
#include "platform/text_console.h"

// The page's keyboard: the keys the page queued from its key events, and a wait that suspends
// the editor until the page has one, after the console has been handed to the page to paint.
// A task of the page's weapon-table buttons queued meanwhile is run by the wait, as a command
// of another program would run while the editor waits for a key.
namespace web {

class BrowserKeyboard : public platform::Keyboard {
 public:
  BrowserKeyboard(const platform::TextConsole& console, void (*runTask)())
      : console_(console), runTask_(runTask) {}

  bool keyWaiting() override;
  platform::KeyEvent takeKey() override;
  void waitForKey() override;
  void discardWaitingKeys() override;
  void beep() override;
  [[noreturn]] void breakProgram() override;

 private:
  const platform::TextConsole& console_;
  void (*runTask_)();
};

// Hands the console's cells, cursor and text to the page, which paints what changed.
void presentFrame(const platform::TextConsole& console);

}  // namespace web
