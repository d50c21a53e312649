#include "web/browser_keyboard.h"

#include <cstdint>
#include <string>

#include "web/host_calls.h"
#include "web/screen_text.h"

namespace web {

static_assert(sizeof(platform::Cell) == 2, "the page reads a cell as its glyph and attribute");

bool BrowserKeyboard::keyWaiting() {
  return web_key_waiting() != 0;
}

platform::KeyEvent BrowserKeyboard::takeKey() {
  int packed = web_take_key();
  return platform::KeyEvent{static_cast<std::uint8_t>(packed & 0xFF),
                            static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                            ((packed >> 16) & 1) != 0};
}

void BrowserKeyboard::waitForKey() {
  if (keyWaiting()) return;
  presentFrame(console_);
  while (web_wait_for_key() == 2) runTask_();
}

void BrowserKeyboard::discardWaitingKeys() {
  web_discard_keys();
}

void BrowserKeyboard::beep() {
  web_beep();
}

// The break key ends the editor as it ends the program on a terminal: the page says so, and the
// program stays suspended for good.
void BrowserKeyboard::breakProgram() {
  presentFrame(console_);
  for (;;) web_program_ended(130);
}

void presentFrame(const platform::TextConsole& console) {
  std::string text = screenText(console);
  platform::CursorPosition cursor = console.cursor();
  web_present(&console.rowCells(0)->glyph, cursor.row, cursor.column, text.data(),
              static_cast<int>(text.size()));
}

}  // namespace web
