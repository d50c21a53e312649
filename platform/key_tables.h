#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

// The tables behind the key decoder: which PC key each terminal key sequence names, and the
// PC key events of those keys plain and with Shift, Ctrl and Alt.
namespace platform {

// The modifier bits of xterm's key parameter, which is 1 plus their sum (5 is Ctrl).
inline constexpr int ShiftModifier = 1;
inline constexpr int AltModifier = 2;
inline constexpr int CtrlModifier = 4;
// The largest key parameter: Shift, Alt and Ctrl together.
inline constexpr int LargestModifierParameter = 8;

// What one PC key gives plain and with each modifier; an all-zero event means the PC has no key
// for that combination.
struct PcKey {
  KeyEvent plain;
  KeyEvent shift;
  KeyEvent ctrl;
  KeyEvent alt;
};

// The PC key a sequence names, with the modifiers the sequence implies by itself (the Linux
// console sends Shift+F1 as a sequence of its own).
struct SequenceKey {
  PcKey key;
  int modifiers = 0;
};

// The key of ESC [ with a letter as final byte (\E[A, \E[1;5A, \E[Z), or nullopt.
std::optional<SequenceKey> csiLetterKey(std::uint8_t final);
// The key of ESC [ number ~ (\E[5~, \E[15;2~, the Linux console's \E[25~), or nullopt.
std::optional<SequenceKey> csiTildeKey(int number);
// The key of ESC O final (\EOA, \EOP, the keypad in application mode), or nullopt.
std::optional<SequenceKey> ss3Key(std::uint8_t final);
// The key of the Linux console's ESC [ [ letter (F1 to F5), or nullopt.
std::optional<SequenceKey> linuxFunctionKey(std::uint8_t letter);
// The scan code of Alt with a printable ASCII key, sent as ESC and the character, or nullopt.
std::optional<std::uint8_t> altCharacterScanCode(std::uint8_t character);
// The event of a key with modifiers, chosen as the BIOS does: Alt before Ctrl before Shift.
// nullopt when the PC has no key for the combination.
std::optional<KeyEvent> pcKeyEvent(const PcKey& key, int modifiers);

}  // namespace platform
