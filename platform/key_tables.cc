#include "platform/key_tables.h"

#include <span>

namespace platform {
namespace {

constexpr KeyEvent NoKey{};

// A key whose every combination has a scan code (the function keys).
constexpr PcKey scanCodes(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl,
                          std::uint8_t alt) {
  return {scanKey(plain), scanKey(shift), scanKey(ctrl), scanKey(alt)};
}

// A grey cursor or editing key: Shift gives the plain code, as on the PC.
constexpr PcKey cursorKey(std::uint8_t plain, std::uint8_t ctrl, std::uint8_t alt) {
  return scanCodes(plain, plain, ctrl, alt);
}

// A keypad key with its character, plain and with Shift; ctrl and alt are scan codes or 0.
constexpr PcKey keypadKey(std::uint8_t character, std::uint8_t ctrl = 0, std::uint8_t alt = 0) {
  return {characterKey(character), characterKey(character), ctrl ? scanKey(ctrl) : NoKey,
          alt ? scanKey(alt) : NoKey};
}

constexpr PcKey F1 = scanCodes(59, 84, 94, 104);
constexpr PcKey F2 = scanCodes(60, 85, 95, 105);
constexpr PcKey F3 = scanCodes(61, 86, 96, 106);
constexpr PcKey F4 = scanCodes(62, 87, 97, 107);
constexpr PcKey F5 = scanCodes(63, 88, 98, 108);
constexpr PcKey F6 = scanCodes(64, 89, 99, 109);
constexpr PcKey F7 = scanCodes(65, 90, 100, 110);
constexpr PcKey F8 = scanCodes(66, 91, 101, 111);
constexpr PcKey F9 = scanCodes(67, 92, 102, 112);
constexpr PcKey F10 = scanCodes(68, 93, 103, 113);
constexpr PcKey F11 = scanCodes(133, 135, 137, 139);
constexpr PcKey F12 = scanCodes(134, 136, 138, 140);

constexpr PcKey Up = cursorKey(72, 141, 152);
constexpr PcKey Down = cursorKey(80, 145, 160);
constexpr PcKey Left = cursorKey(75, 115, 155);
constexpr PcKey Right = cursorKey(77, 116, 157);
constexpr PcKey Home = cursorKey(71, 119, 151);
constexpr PcKey End = cursorKey(79, 117, 159);
constexpr PcKey PageUp = cursorKey(73, 132, 153);
constexpr PcKey PageDown = cursorKey(81, 118, 161);
constexpr PcKey Insert = cursorKey(82, 146, 162);
constexpr PcKey Delete = cursorKey(83, 147, 163);

// Shift+Tab is its own sequence; with Ctrl or Alt added it reads as Ctrl+Tab or Alt+Tab.
constexpr PcKey BackTab = scanCodes(15, 15, 148, 165);
// Keypad 5 with NumLock off has a code only with Ctrl.
constexpr PcKey KeypadFive = {NoKey, NoKey, scanKey(143), NoKey};
// Keypad Enter: Enter's character 13, Ctrl+Enter's 10, and a scan code of its own with Alt.
constexpr PcKey KeypadEnter = {characterKey(13), characterKey(13), characterKey(10), scanKey(166)};

struct FinalByteKey {
  std::uint8_t final;
  SequenceKey key;
};

struct NumberKey {
  int number;
  SequenceKey key;
};

// ESC [ letter and ESC [ 1 ; m letter: xterm's cursor keys, Home, End, F1 to F4 and Shift+Tab;
// G is keypad 5 on the Linux console.
constexpr FinalByteKey CsiLetterKeys[] = {
    {'A', {Up}},  {'B', {Down}},       {'C', {Right}},   {'D', {Left}}, {'E', {KeypadFive}},
    {'F', {End}}, {'G', {KeypadFive}}, {'H', {Home}},    {'P', {F1}},   {'Q', {F2}},
    {'R', {F3}},  {'S', {F4}},         {'Z', {BackTab}},
};

// ESC [ number ~: the editing keys, the function keys from F5 up (F1 to F4 in the old forms),
// and the Linux console's own Shift+F1 to Shift+F8.
constexpr NumberKey CsiTildeKeys[] = {
    {1, {Home}},
    {2, {Insert}},
    {3, {Delete}},
    {4, {End}},
    {5, {PageUp}},
    {6, {PageDown}},
    {7, {Home}},
    {8, {End}},
    {11, {F1}},
    {12, {F2}},
    {13, {F3}},
    {14, {F4}},
    {15, {F5}},
    {17, {F6}},
    {18, {F7}},
    {19, {F8}},
    {20, {F9}},
    {21, {F10}},
    {23, {F11}},
    {24, {F12}},
    {25, {F1, ShiftModifier}},
    {26, {F2, ShiftModifier}},
    {28, {F3, ShiftModifier}},
    {29, {F4, ShiftModifier}},
    {31, {F5, ShiftModifier}},
    {32, {F6, ShiftModifier}},
    {33, {F7, ShiftModifier}},
    {34, {F8, ShiftModifier}},
};

// ESC O final: cursor keys, Home, End and F1 to F4 in keypad-transmit mode, and the keypad.
constexpr FinalByteKey Ss3Keys[] = {
    {'A', {Up}},
    {'B', {Down}},
    {'C', {Right}},
    {'D', {Left}},
    {'E', {KeypadFive}},
    {'F', {End}},
    {'H', {Home}},
    {'P', {F1}},
    {'Q', {F2}},
    {'R', {F3}},
    {'S', {F4}},
    {'M', {KeypadEnter}},
    {'X', {keypadKey('=')}},
    {'j', {keypadKey('*', 150, 55)}},
    {'k', {keypadKey('+', 144, 78)}},
    {'l', {keypadKey(',')}},
    {'m', {keypadKey('-', 142, 74)}},
    {'n', {keypadKey('.')}},
    {'o', {keypadKey('/', 149, 164)}},
    {'p', {keypadKey('0')}},
    {'q', {keypadKey('1')}},
    {'r', {keypadKey('2')}},
    {'s', {keypadKey('3')}},
    {'t', {keypadKey('4')}},
    {'u', {keypadKey('5')}},
    {'v', {keypadKey('6')}},
    {'w', {keypadKey('7')}},
    {'x', {keypadKey('8')}},
    {'y', {keypadKey('9')}},
};

constexpr FinalByteKey LinuxFunctionKeys[] = {
    {'A', {F1}}, {'B', {F2}}, {'C', {F3}}, {'D', {F4}}, {'E', {F5}},
};

// The BIOS Alt codes of the letters a to z; Alt with a capital letter gives the same.
constexpr std::uint8_t AltLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The BIOS Alt codes of the other characters that have one.
constexpr struct {
  std::uint8_t character;
  std::uint8_t scanCode;
} AltSymbolCodes[] = {
    {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
    {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
    {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53},
};

std::optional<SequenceKey> findFinal(std::span<const FinalByteKey> table, std::uint8_t final) {
  for (const FinalByteKey& entry : table) {
    if (entry.final == final) return entry.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SequenceKey> csiLetterKey(std::uint8_t final) {
  return findFinal(CsiLetterKeys, final);
}

std::optional<SequenceKey> csiTildeKey(int number) {
  for (const NumberKey& entry : CsiTildeKeys) {
    if (entry.number == number) return entry.key;
  }
  return std::nullopt;
}

std::optional<SequenceKey> ss3Key(std::uint8_t final) {
  return findFinal(Ss3Keys, final);
}

std::optional<SequenceKey> linuxFunctionKey(std::uint8_t letter) {
  return findFinal(LinuxFunctionKeys, letter);
}

std::optional<std::uint8_t> altCharacterScanCode(std::uint8_t character) {
  if (character >= 'a' && character <= 'z') return AltLetterCodes[character - 'a'];
  if (character >= 'A' && character <= 'Z') return AltLetterCodes[character - 'A'];
  for (const auto& entry : AltSymbolCodes) {
    if (entry.character == character) return entry.scanCode;
  }
  return std::nullopt;
}

std::optional<KeyEvent> pcKeyEvent(const PcKey& key, int modifiers) {
  KeyEvent event = key.plain;
  if (modifiers & AltModifier) {
    event = key.alt;
  } else if (modifiers & CtrlModifier) {
    event = key.ctrl;
  } else if (modifiers & ShiftModifier) {
    event = key.shift;
  }
  if (event == NoKey) return std::nullopt;
  return event;
}

}  // namespace platform
