#include "wincon/console_keys.h"

#include "platform/cp437.h"
#include "platform/key_tables.h"

namespace wincon {

namespace {

using platform::KeyEvent;
using platform::PcKey;

// The virtual-key codes the mapping names (winuser.h's values).
constexpr std::uint16_t VirtualBack = 0x08;
constexpr std::uint16_t VirtualTab = 0x09;
constexpr std::uint16_t VirtualClear = 0x0C;
constexpr std::uint16_t VirtualReturn = 0x0D;
constexpr std::uint16_t VirtualEscape = 0x1B;
constexpr std::uint16_t VirtualSpace = 0x20;
constexpr std::uint16_t VirtualF1 = 0x70;

constexpr std::uint8_t EscapeScanCode = 1;
constexpr std::uint8_t BackspaceScanCode = 14;
constexpr std::uint8_t EnterScanCode = 28;

// The cursor and editing keys by virtual-key code, found through the terminal's key tables so
// that both hosts give the same PC codes: the number or letter is that of the key's sequence.
std::optional<PcKey> cursorOrEditingKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case 0x21:
      return platform::csiTildeKey(5)->key;  // Page Up
    case 0x22:
      return platform::csiTildeKey(6)->key;  // Page Down
    case 0x23:
      return platform::csiLetterKey('F')->key;  // End
    case 0x24:
      return platform::csiLetterKey('H')->key;  // Home
    case 0x25:
      return platform::csiLetterKey('D')->key;  // Left
    case 0x26:
      return platform::csiLetterKey('A')->key;  // Up
    case 0x27:
      return platform::csiLetterKey('C')->key;  // Right
    case 0x28:
      return platform::csiLetterKey('B')->key;  // Down
    case 0x2D:
      return platform::csiTildeKey(2)->key;  // Insert
    case 0x2E:
      return platform::csiTildeKey(3)->key;  // Delete
    case VirtualClear:
      return platform::csiLetterKey('E')->key;  // keypad 5 without NumLock
    default:
      return std::nullopt;
  }
}

// F1 to F12, by the numbers of their sequences.
std::optional<PcKey> functionKey(std::uint16_t virtualKey) {
  constexpr int SequenceNumbers[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  if (virtualKey < VirtualF1 || virtualKey >= VirtualF1 + 12) return std::nullopt;
  return platform::csiTildeKey(SequenceNumbers[virtualKey - VirtualF1])->key;
}

int modifiersOf(std::uint32_t state) {
  int modifiers = 0;
  if (state & ShiftPressed) modifiers |= platform::ShiftModifier;
  if (state & (LeftCtrlPressed | RightCtrlPressed)) modifiers |= platform::CtrlModifier;
  if (state & (LeftAltPressed | RightAltPressed)) modifiers |= platform::AltModifier;
  return modifiers;
}

// AltGr is Right Alt with Left Ctrl: it types characters, it is not Alt and Ctrl.
bool isAltGr(std::uint32_t state) {
  return (state & RightAltPressed) && (state & LeftCtrlPressed);
}

// The ASCII character a key would type unshifted, for its Alt code: letters and digits from
// the virtual-key code, anything else from the character the record carries.
std::uint8_t unshiftedCharacter(const ConsoleKey& key) {
  if (key.virtualKey >= 'A' && key.virtualKey <= 'Z') return key.virtualKey - 'A' + 'a';
  if (key.virtualKey >= '0' && key.virtualKey <= '9')
    return static_cast<std::uint8_t>(key.virtualKey);
  return key.character < 0x80 ? static_cast<std::uint8_t>(key.character) : 0;
}

// Alt with a key: Esc, Backspace and Enter have codes of their own; a character key its BIOS
// Alt code.
std::optional<KeyEvent> altKey(const ConsoleKey& key) {
  if (key.virtualKey == VirtualEscape) return platform::scanKey(EscapeScanCode);
  if (key.virtualKey == VirtualBack) return platform::scanKey(BackspaceScanCode);
  if (key.virtualKey == VirtualReturn && !(key.controlState & EnhancedKey)) {
    return platform::scanKey(EnterScanCode);
  }
  std::optional<std::uint8_t> code = platform::altCharacterScanCode(unshiftedCharacter(key));
  if (!code) return std::nullopt;
  return platform::scanKey(*code);
}

// A typed character as its code page 437 byte: a control code as itself, any other character
// that code page 437 shows as its picture (a typed ♥ is 3 as a glyph, not Ctrl+C).
std::optional<KeyEvent> characterKey(char16_t character) {
  if (character < 0x20 || character == 0x7F) {
    return platform::characterKey(static_cast<std::uint8_t>(character));
  }
  if (character >= 0xD800 && character <= 0xDFFF) return std::nullopt;  // outside the BMP
  std::optional<std::uint8_t> byte = platform::unicodeToCp437(character);
  if (!byte) return std::nullopt;
  if (*byte < 0x20 || *byte == 0x7F) return platform::glyphKey(*byte);
  return platform::characterKey(*byte);
}

}  // namespace

std::optional<KeyEvent> pcKeyOfConsoleKey(const ConsoleKey& key) {
  if (!key.keyDown) return std::nullopt;
  int modifiers = modifiersOf(key.controlState);
  bool altGr = isAltGr(key.controlState);
  if (altGr) modifiers &= ~(platform::AltModifier | platform::CtrlModifier);
  std::optional<PcKey> named = cursorOrEditingKey(key.virtualKey);
  if (!named) named = functionKey(key.virtualKey);
  if (key.virtualKey == VirtualReturn && (key.controlState & EnhancedKey)) {
    named = platform::ss3Key('M')->key;  // keypad Enter
  }
  if (key.virtualKey == VirtualTab && (modifiers & ~platform::ShiftModifier) == 0 &&
      (modifiers & platform::ShiftModifier)) {
    named = platform::csiLetterKey('Z')->key;  // Shift+Tab
  }
  if (named) return platform::pcKeyEvent(*named, modifiers);
  if (modifiers & platform::AltModifier) return altKey(key);
  // Esc arrives without its character on some consoles; Ctrl+2 (and Ctrl+Space) is NUL, which
  // the PC gives as a scan code with no character.
  if (key.virtualKey == VirtualEscape) return platform::characterKey(27);
  if ((modifiers & platform::CtrlModifier) &&
      (key.virtualKey == '2' || key.virtualKey == VirtualSpace)) {
    return platform::scanKey(3);
  }
  // Backspace is 8 and Ctrl+Backspace 127, as the terminal host reads the two Backspaces.
  if (key.virtualKey == VirtualBack) {
    return platform::characterKey((modifiers & platform::CtrlModifier) ? 127 : 8);
  }
  if (key.character == 0) return std::nullopt;  // a modifier alone, or a dead key
  return characterKey(key.character);
}

}  // namespace wincon
