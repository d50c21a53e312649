// PC keys from the browser's key events: KeyboardEvent.code and the modifiers give the PC's
// character and scan code, as its BIOS gives them; typed text is taken as its code page 437
// byte. A key is { character, scanCode, glyph }, glyph true for a character typed as its picture
// (a typed ♥ is text, Ctrl+C is not).

// F1 to F10 are scan codes 59 to 68; with Shift, Ctrl and Alt they follow at 84, 94 and 104.
// F11 and F12 have codes of their own for each modifier.
const FUNCTION_KEY_BASES = { plain: 59, shift: 84, ctrl: 94, alt: 104 };
const F11_F12 = { plain: 133, shift: 135, ctrl: 137, alt: 139 };

// The grey editing keys: plain, with Ctrl, with Alt. With Shift they are plain.
const EDITING_KEYS = {
  ArrowUp: [72, 141, 152],
  ArrowDown: [80, 145, 160],
  ArrowLeft: [75, 115, 155],
  ArrowRight: [77, 116, 157],
  Home: [71, 119, 151],
  End: [79, 117, 159],
  PageUp: [73, 132, 153],
  PageDown: [81, 118, 161],
  Insert: [82, 146, 162],
  Delete: [83, 147, 163],
};

// The scan codes of the letter keys, by the letter's key, for Alt+letter.
const LETTER_SCAN_CODES = {
  Q: 16, W: 17, E: 18, R: 19, T: 20, Y: 21, U: 22, I: 23, O: 24, P: 25,
  A: 30, S: 31, D: 32, F: 33, G: 34, H: 35, J: 36, K: 37, L: 38,
  Z: 44, X: 45, C: 46, V: 47, B: 48, N: 49, M: 50,
};

// Alt with the digit row: 1 to 9 and 0 are 120 to 129, minus 130 and equals 131.
const ALT_DIGIT_ROW = {
  Digit1: 120, Digit2: 121, Digit3: 122, Digit4: 123, Digit5: 124, Digit6: 125,
  Digit7: 126, Digit8: 127, Digit9: 128, Digit0: 129, Minus: 130, Equal: 131,
};

// The keys that give a control character: plain and with Ctrl (0 when that gives none).
const CONTROL_KEYS = {
  Enter: [13, 10],
  NumpadEnter: [13, 10],
  Escape: [27, 27],
  Backspace: [8, 127],
  Tab: [9, 0],
};

const character = (byte) => ({ character: byte, scanCode: 0, glyph: false });
const scan = (code) => ({ character: 0, scanCode: code, glyph: false });

function modifierName(event) {
  if (event.altKey) return 'alt';
  if (event.ctrlKey) return 'ctrl';
  return event.shiftKey ? 'shift' : 'plain';
}

function functionKey(code, modifier) {
  const number = Number(code.slice(1));
  if (number >= 1 && number <= 10) return scan(FUNCTION_KEY_BASES[modifier] + number - 1);
  if (number === 11 || number === 12) return scan(F11_F12[modifier] + number - 11);
  return null;
}

function editingKey(codes, modifier) {
  if (modifier === 'ctrl') return scan(codes[1]);
  return scan(modifier === 'alt' ? codes[2] : codes[0]);
}

function controlKey(code, codes, modifier) {
  if (code === 'Tab' && modifier !== 'plain') return modifier === 'shift' ? scan(15) : null;
  if (modifier === 'alt') return null;
  const byte = modifier === 'ctrl' ? codes[1] : codes[0];
  return byte ? character(byte) : null;
}

// Typed text: one character that code page 437 holds (toCp437 gives its byte, or null).
function typedKey(text, toCp437) {
  if ([...text].length !== 1) return null;
  const byte = toCp437(text.codePointAt(0));
  if (byte === null || byte === undefined || byte === 0) return null;
  const picture = byte < 32 || byte === 127;
  return { character: byte, scanCode: 0, glyph: picture };
}

// The PC key of a key event, or null when the PC has none (a lone modifier, a dead key, a
// character code page 437 does not hold, a combination the browser keeps).
export function pcKey(event, toCp437) {
  const { code } = event;
  const modifier = modifierName(event);
  // AltGr arrives as Ctrl with Alt and gives the character of the layout.
  const altGraph = event.ctrlKey && event.altKey && [...(event.key || '')].length === 1;
  if (/^F\d+$/.test(code)) return functionKey(code, modifier);
  if (EDITING_KEYS[code]) return editingKey(EDITING_KEYS[code], modifier);
  if (CONTROL_KEYS[code]) return controlKey(code, CONTROL_KEYS[code], modifier);
  if (!altGraph && modifier === 'alt') {
    if (/^Key[A-Z]$/.test(code)) return scan(LETTER_SCAN_CODES[code.slice(3)]);
    return ALT_DIGIT_ROW[code] ? scan(ALT_DIGIT_ROW[code]) : null;
  }
  if (!altGraph && modifier === 'ctrl') {
    if (/^Key[A-Z]$/.test(code)) return character(code.charCodeAt(3) - 64);
    return null;
  }
  return typedKey(event.key || '', toCp437);
}

// The combinations the browser keeps for itself whatever the page does (closing the tab, a new
// tab or window, full screen), and Ctrl+V, which pastes: these never become PC keys.
const BROWSER_KEYS = ['KeyW', 'KeyT', 'KeyN', 'KeyV'];
export function browserKeepsKey(event) {
  if (event.code === 'F11') return !event.ctrlKey && !event.altKey && !event.shiftKey;
  return event.ctrlKey && !event.altKey && BROWSER_KEYS.includes(event.code);
}

// A key packed as the editor takes it: character | scan code << 8 | glyph << 16.
export function packKey(key) {
  return key.character | (key.scanCode << 8) | (key.glyph ? 1 << 16 : 0);
}
