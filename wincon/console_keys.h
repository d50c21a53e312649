#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

// The Windows console's key records as PC key events. Pure, so that the table is tested on any
// system: ConsoleKey mirrors the fields of KEY_EVENT_RECORD that the mapping reads.
namespace wincon {

// The bits of KEY_EVENT_RECORD's dwControlKeyState, with the values Windows gives them.
inline constexpr std::uint32_t RightAltPressed = 0x0001;
inline constexpr std::uint32_t LeftAltPressed = 0x0002;
inline constexpr std::uint32_t RightCtrlPressed = 0x0004;
inline constexpr std::uint32_t LeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t ShiftPressed = 0x0010;
inline constexpr std::uint32_t EnhancedKey = 0x0100;

struct ConsoleKey {
  bool keyDown = true;
  std::uint16_t virtualKey = 0;  // wVirtualKeyCode
  std::uint16_t scanCode = 0;    // wVirtualScanCode
  char16_t character = 0;        // uChar.UnicodeChar
  std::uint32_t controlState = 0;
};

// The PC key event of a console key record, or nullopt for a release, a modifier key alone, or
// a combination (or a character) the PC has no key for. Characters are taken as their code page
// 437 byte, a picture of a control code as that glyph.
std::optional<platform::KeyEvent> pcKeyOfConsoleKey(const ConsoleKey& key);

}  // namespace wincon
