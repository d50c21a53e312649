#include "console/key_poll.h"

namespace console {

std::string pollKey(platform::Keyboard& keyboard) {
  if (!keyboard.keyWaiting()) return "";
  platform::KeyEvent key = keyboard.takeKey();
  // A key without a character is told apart only by its scan code, given as the character.
  std::uint8_t code = key.character != 0 ? key.character : key.scanCode;
  return std::string(1, static_cast<char>(code));
}

bool isEmptyKeyText(const std::string& keyText) {
  return keyText.empty() || keyText[0] == '\0';
}

std::string waitForKeyText(platform::Keyboard& keyboard) {
  for (;;) {
    if (!keyboard.keyWaiting()) keyboard.waitForKey();
    std::string keyText = pollKey(keyboard);
    if (!isEmptyKeyText(keyText)) return keyText;
  }
}

}  // namespace console
