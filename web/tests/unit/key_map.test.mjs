// The key map: KeyboardEvent code, key and modifiers to the PC's character and scan code.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserKeepsKey, packKey, pcKey } from '../../page/key_map.js';

// A code page 437 stand-in for the cases below: ASCII as itself, and the few others used here.
const CP437 = new Map([[0xe4, 0x84], [0x2665, 3], [0x2302, 127], [0xe9, 0x82]]);
const toCp437 = (character) =>
  (character >= 32 && character < 127 ? character : CP437.get(character) ?? null);

const key = (code, keyText, modifiers = '') => ({
  code,
  key: keyText,
  shiftKey: modifiers.includes('shift'),
  ctrlKey: modifiers.includes('ctrl'),
  altKey: modifiers.includes('alt'),
});
const char = (character, glyph = false) => ({ character, scanCode: 0, glyph });
const scan = (scanCode) => ({ character: 0, scanCode, glyph: false });

const CASES = [
  // Function keys plain and with each modifier.
  [key('F1', 'F1'), scan(59)],
  [key('F10', 'F10'), scan(68)],
  [key('F1', 'F1', 'shift'), scan(84)],
  [key('F2', 'F2', 'ctrl'), scan(95)],
  [key('F10', 'F10', 'alt'), scan(113)],
  [key('F12', 'F12'), scan(134)],
  [key('F11', 'F11', 'alt'), scan(139)],
  // The grey editing keys.
  [key('ArrowUp', 'ArrowUp'), scan(72)],
  [key('ArrowDown', 'ArrowDown', 'shift'), scan(80)],
  [key('ArrowLeft', 'ArrowLeft', 'ctrl'), scan(115)],
  [key('ArrowRight', 'ArrowRight', 'ctrl'), scan(116)],
  [key('Home', 'Home', 'ctrl'), scan(119)],
  [key('PageUp', 'PageUp', 'ctrl'), scan(132)],
  [key('Delete', 'Delete'), scan(83)],
  [key('End', 'End', 'alt'), scan(159)],
  // Keys with a control character.
  [key('Enter', 'Enter'), char(13)],
  [key('NumpadEnter', 'Enter'), char(13)],
  [key('Enter', 'Enter', 'ctrl'), char(10)],
  [key('Escape', 'Escape'), char(27)],
  [key('Backspace', 'Backspace'), char(8)],
  [key('Backspace', 'Backspace', 'ctrl'), char(127)],
  [key('Tab', 'Tab'), char(9)],
  [key('Tab', 'Tab', 'shift'), scan(15)],
  // Ctrl with a letter, whatever the layout's letter; Alt with a letter or digit.
  [key('KeyA', 'a', 'ctrl'), char(1)],
  [key('KeyC', 'c', 'ctrl'), char(3)],
  [key('KeyZ', 'y', 'ctrl'), char(26)],
  [key('KeyQ', 'q', 'alt'), scan(16)],
  [key('KeyM', 'm', 'alt'), scan(50)],
  [key('Digit1', '1', 'alt'), scan(120)],
  [key('Digit0', '0', 'alt'), scan(129)],
  [key('Equal', '=', 'alt'), scan(131)],
  // Typed text: as its code page 437 byte; a picture of a control code is a glyph.
  [key('KeyN', 'n'), char(110)],
  [key('KeyN', 'N', 'shift'), char(78)],
  [key('Digit7', '7'), char(55)],
  [key('Space', ' '), char(32)],
  [key('Quote', 'ä'), char(0x84)],
  [key('KeyE', 'é', 'ctrl alt'), char(0x82)],
  [key('KeyH', '♥'), char(3, true)],
  [key('KeyH', '⌂'), char(127, true)],
  // Nothing for the PC: modifiers alone, dead keys, text code page 437 lacks.
  [key('ShiftLeft', 'Shift', 'shift'), null],
  [key('ControlLeft', 'Control', 'ctrl'), null],
  [key('BracketLeft', 'Dead'), null],
  [key('KeyE', '€'), null],
  [key('Comma', ',', 'ctrl'), null],
];

test('each key event gives the PC key', () => {
  for (const [event, expected] of CASES) {
    assert.deepEqual(pcKey(event, toCp437), expected,
                     `${event.code} ${JSON.stringify(event.key)} ${modifiersOf(event)}`);
  }
});

function modifiersOf(event) {
  return ['shift', 'ctrl', 'alt'].filter((name) => event[`${name}Key`]).join('+');
}

test('the browser\'s own combinations and paste never become keys', () => {
  for (const [code, modifiers] of [['KeyW', 'ctrl'], ['KeyT', 'ctrl'], ['KeyN', 'ctrl'],
                                   ['KeyV', 'ctrl'], ['F11', '']]) {
    assert.ok(browserKeepsKey(key(code, '', modifiers)), `${code} ${modifiers}`);
  }
  assert.ok(!browserKeepsKey(key('KeyC', 'c', 'ctrl')));
  assert.ok(!browserKeepsKey(key('F10', 'F10', 'alt')));
});

test('a key is packed as the editor unpacks it', () => {
  assert.equal(packKey(scan(113)), 113 << 8);
  assert.equal(packKey(char(3, true)), 3 | (1 << 16));
  assert.equal(packKey(char(0x84)), 0x84);
});
