// Keys for the game: browser key events as the PC keyboard's set-1 make
// codes, with the 224 prefix for the cursor block. What they then mean (F11
// and Alt+Enter for the host, keys held by the keyboard and the pads) is the
// web host's to say (devices/web/web_input.cpp).
// Letters go by the key's label, so the key that types y is Y wherever the
// layout puts it.
const LETTER_MAKE_CODES = {
  q: 16, w: 17, e: 18, r: 19, t: 20, y: 21, u: 22, i: 23, o: 24, p: 25,
  a: 30, s: 31, d: 32, f: 33, g: 34, h: 35, j: 36, k: 37, l: 38,
  z: 44, x: 45, c: 46, v: 47, b: 48, n: 49, m: 50,
};

// Every other key by its position, as the US PC keyboard's key in that place:
// [make code, extended].
const POSITION_KEYS = {
  Escape: [1, false], Digit1: [2, false], Digit2: [3, false], Digit3: [4, false], Digit4: [5, false],
  Digit5: [6, false], Digit6: [7, false], Digit7: [8, false], Digit8: [9, false], Digit9: [10, false],
  Digit0: [11, false], Minus: [12, false], Equal: [13, false], Backspace: [14, false], Tab: [15, false],
  BracketLeft: [26, false], BracketRight: [27, false], Enter: [28, false], ControlLeft: [29, false],
  Semicolon: [39, false], Quote: [40, false], Backquote: [41, false], ShiftLeft: [42, false],
  Backslash: [43, false], IntlHash: [43, false], Comma: [51, false], Period: [52, false], Slash: [53, false],
  ShiftRight: [54, false], NumpadMultiply: [55, false], AltLeft: [56, false], Space: [57, false],
  CapsLock: [58, false], F1: [59, false], F2: [60, false], F3: [61, false], F4: [62, false], F5: [63, false],
  F6: [64, false], F7: [65, false], F8: [66, false], F9: [67, false], F10: [68, false], NumLock: [69, false],
  ScrollLock: [70, false], Numpad7: [71, false], Numpad8: [72, false], Numpad9: [73, false],
  NumpadSubtract: [74, false], Numpad4: [75, false], Numpad5: [76, false], Numpad6: [77, false],
  NumpadAdd: [78, false], Numpad1: [79, false], Numpad2: [80, false], Numpad3: [81, false],
  Numpad0: [82, false], NumpadDecimal: [83, false], IntlBackslash: [86, false], F11: [87, false], F12: [88, false],
  ArrowUp: [72, true], ArrowLeft: [75, true], ArrowRight: [77, true], ArrowDown: [80, true],
  Insert: [82, true], Home: [71, true], PageUp: [73, true], Delete: [83, true], End: [79, true],
  PageDown: [81, true], NumpadDivide: [53, true], NumpadEnter: [28, true], PrintScreen: [55, true],
  ContextMenu: [93, true], ControlRight: [29, true], AltRight: [56, true], MetaLeft: [91, true],
  MetaRight: [92, true], OSLeft: [91, true], OSRight: [92, true],
};

// A PC key as one number: make code | extended << 8.
const pcKey = (make, extended) => make | (extended ? 256 : 0);

// The PC key a browser key event stands for, or null.
export function pcKeyForEvent(event) {
  const label = event.key && event.key.length === 1 ? event.key.toLowerCase() : '';
  if (LETTER_MAKE_CODES[label]) return pcKey(LETTER_MAKE_CODES[label], false);
  const position = /^Key([A-Z])$/.exec(event.code || '');
  if (position) return pcKey(LETTER_MAKE_CODES[position[1].toLowerCase()], false);
  const key = POSITION_KEYS[event.code];
  return key ? pcKey(key[0], key[1]) : null;
}

// Enter, on the main keys or the keypad ("Play again" takes it too).
export const isEnter = (code) => code === 'Enter' || code === 'NumpadEnter';
