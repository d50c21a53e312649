/*
 * Checks the mapping from console key records to PC key events in two ways. A table pairs
 * hand-written records with the event each must give, or with none; a sweep over printable ASCII
 * then compares the mapping with the terminal's KeyDecoder. The records are plain values passed
 * straight to pcKeyOfConsoleKey, so no console is opened.
 */
#include "wincon/console_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/key_decoder.h"

namespace wincon {
namespace {

using platform::KeyEvent;

// The left-hand Ctrl and Alt bits stand for the plain modifiers; rows about the right Alt key name
// its bit themselves, since right Alt with left Ctrl is read as AltGr.
constexpr std::uint32_t Shift = ShiftPressed;
constexpr std::uint32_t Ctrl = LeftCtrlPressed;
constexpr std::uint32_t Alt = LeftAltPressed;
// Tells the two Enter keys apart, which share virtual key 0x0D: with Alt, the one carrying this
// bit gives 166 and the other 28. On Up and Delete it changes nothing, as those are found by
// virtual key alone.
constexpr std::uint32_t Keypad = EnhancedKey;

struct KeyRow {
  const char* name;
  // Filled in field order: key down, virtual key, scan code, character, control state. The mapping
  // does not read the scan code: Alt+1 carries 2 but must give 120, worked out from the virtual
  // key.
  ConsoleKey record;
  // nullopt means the record must give no event at all, as for a release or a modifier alone.
  std::optional<KeyEvent> expected;
};

// Rows as the console sends them: virtual key, scan code, character, modifier state. The PC
// codes expected are the BIOS's, written out here and not taken from the host's tables.
const KeyRow KeyRows[] = {
    {"letter a", {true, 'A', 30, u'a', 0}, platform::characterKey('a')},
    {"capital A", {true, 'A', 30, u'A', Shift}, platform::characterKey('A')},
    {"digit 7", {true, '7', 8, u'7', 0}, platform::characterKey('7')},
    {"Enter", {true, 0x0D, 28, u'\r', 0}, platform::characterKey(13)},
    {"Ctrl+Enter", {true, 0x0D, 28, u'\n', Ctrl}, platform::characterKey(10)},
    {"keypad Enter", {true, 0x0D, 28, u'\r', Keypad}, platform::characterKey(13)},
    {"Ctrl+keypad Enter", {true, 0x0D, 28, u'\n', Keypad | Ctrl}, platform::characterKey(10)},
    {"Alt+keypad Enter", {true, 0x0D, 28, u'\r', Keypad | Alt}, platform::scanKey(166)},
    {"Alt+Enter", {true, 0x0D, 28, u'\r', Alt}, platform::scanKey(28)},
    {"Esc with its character", {true, 0x1B, 1, u'\x1b', 0}, platform::characterKey(27)},
    {"Esc without a character", {true, 0x1B, 1, 0, 0}, platform::characterKey(27)},
    {"Alt+Esc", {true, 0x1B, 1, 0, Alt}, platform::scanKey(1)},
    {"Backspace", {true, 0x08, 14, u'\b', 0}, platform::characterKey(8)},
    {"Ctrl+Backspace", {true, 0x08, 14, 0x7F, Ctrl}, platform::characterKey(127)},
    {"Alt+Backspace", {true, 0x08, 14, 0, Alt}, platform::scanKey(14)},
    {"Tab", {true, 0x09, 15, u'\t', 0}, platform::characterKey(9)},
    {"Shift+Tab", {true, 0x09, 15, 0, Shift}, platform::scanKey(15)},
    {"Ctrl+C", {true, 'C', 46, 3, Ctrl}, platform::characterKey(3)},
    {"Ctrl+2", {true, '2', 3, 0, Ctrl}, platform::scanKey(3)},
    {"Alt+x", {true, 'X', 45, u'x', Alt}, platform::scanKey(45)},
    {"Alt+X with Shift", {true, 'X', 45, u'X', Alt | Shift}, platform::scanKey(45)},
    {"Alt+1", {true, '1', 2, u'1', Alt}, platform::scanKey(120)},
    {"right Alt+q", {true, 'Q', 16, u'q', RightAltPressed}, platform::scanKey(16)},
    {"AltGr+Q types @",
     {true, 'Q', 16, u'@', RightAltPressed | LeftCtrlPressed},
     platform::characterKey('@')},
    {"F1", {true, 0x70, 59, 0, 0}, platform::scanKey(59)},
    {"Shift+F1", {true, 0x70, 59, 0, Shift}, platform::scanKey(84)},
    {"Ctrl+F10", {true, 0x79, 68, 0, Ctrl}, platform::scanKey(103)},
    {"Alt+F12", {true, 0x7B, 88, 0, Alt}, platform::scanKey(140)},
    {"Up", {true, 0x26, 72, 0, Keypad}, platform::scanKey(72)},
    {"Ctrl+Left", {true, 0x25, 75, 0, Ctrl}, platform::scanKey(115)},
    {"Alt+Down", {true, 0x28, 80, 0, Alt}, platform::scanKey(160)},
    {"Home", {true, 0x24, 71, 0, 0}, platform::scanKey(71)},
    {"Ctrl+End", {true, 0x23, 79, 0, Ctrl}, platform::scanKey(117)},
    {"Page Down", {true, 0x22, 81, 0, 0}, platform::scanKey(81)},
    {"Delete", {true, 0x2E, 83, 0, Keypad}, platform::scanKey(83)},
    {"Alt+Insert", {true, 0x2D, 82, 0, Alt}, platform::scanKey(162)},
    {"keypad 5 without NumLock, Ctrl", {true, 0x0C, 76, 0, Ctrl}, platform::scanKey(143)},
    {"e acute", {true, 0xDE, 40, u'\u00e9', 0}, platform::characterKey(0x82)},
    {"heart typed as a glyph", {true, 0, 0, u'\u2665', 0}, platform::glyphKey(3)},
    {"house typed as a glyph", {true, 0, 0, u'\u2302', 0}, platform::glyphKey(127)},
    {"a character code page 437 lacks", {true, 0, 0, u'\u20ac', 0}, std::nullopt},
    {"half of a surrogate pair", {true, 0, 0, u'\xd83d', 0}, std::nullopt},
    {"Shift alone", {true, 0x10, 42, 0, Shift}, std::nullopt},
    {"a key released", {false, 'A', 30, u'a', 0}, std::nullopt},
};

// A row that fails does not stop the loop, so one run names every wrong row.
TEST(ConsoleKeysTest, RecordsGiveThePcKeys) {
  for (const KeyRow& row : KeyRows) {
    EXPECT_EQ(pcKeyOfConsoleKey(row.record), row.expected) << row.name;
  }
}

// Every key the terminal host reads as a single byte gives the same event from the console.
TEST(ConsoleKeysTest, CharactersAgreeWithTheTerminalHost) {
  // Virtual key 0 and no modifiers match none of the named-key branches, so the character alone
  // decides the event.
  for (char16_t character = 0x20; character < 0x7F; ++character) {
    // A new decoder for each character, so that nothing fed earlier can affect the result.
    platform::KeyDecoder decoder;
    std::vector<KeyEvent> keys;
    decoder.feed(static_cast<std::uint8_t>(character), keys);
    // Has to stop the test here, because front() below is undefined on an empty vector.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(pcKeyOfConsoleKey({true, 0, 0, character, 0}), keys.front())
        << static_cast<int>(character);
  }
}

}  // namespace
}  // namespace wincon
