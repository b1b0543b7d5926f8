// Gamepads (the Gamepad API's standard mapping) as the keys the game knows:
// D-pad and left stick -> arrows, A -> Enter, B -> N, Y -> Y, Start -> P,
// Back -> Q. The stick presses past half its travel and lets go below 35 %,
// so a resting or drifting stick presses nothing and a held one never flickers.
'use strict';

const STICK_PRESS = 0.5;
const STICK_RELEASE = 0.35;
// How often connected pads are read: the Gamepad API has no events for
// buttons, so pads are polled, and only while one is connected.
const PAD_POLL_MS = 16;

const PAD_BUTTONS = [
  { button: 0, key: pcKey(28, false) },   // A: Enter
  { button: 1, key: pcKey(49, false) },   // B: N
  { button: 3, key: pcKey(21, false) },   // Y: Y
  { button: 9, key: pcKey(25, false) },   // Start: P
  { button: 8, key: pcKey(16, false) },   // Back: Q
  { button: 12, key: pcKey(72, true) },   // D-pad up
  { button: 13, key: pcKey(80, true) },   // D-pad down
  { button: 14, key: pcKey(75, true) },   // D-pad left
  { button: 15, key: pcKey(77, true) },   // D-pad right
];
// Left stick: axis, direction, arrow.
const PAD_STICK = [
  { axis: 0, sign: -1, key: pcKey(75, true) },
  { axis: 0, sign: 1, key: pcKey(77, true) },
  { axis: 1, sign: -1, key: pcKey(72, true) },
  { axis: 1, sign: 1, key: pcKey(80, true) },
];

// Whether a stick direction is held, given the axis value and whether it was.
function stickHeld(value, sign, was_held) {
  const travel = value * sign;
  return was_held ? travel >= STICK_RELEASE : travel > STICK_PRESS;
}

class GamepadReader {
  constructor(holds, active) {
    this.holds = holds;
    this.active = active;  // false while the page is away: the pads are not read
    // Per pad index: input name -> 'down' | 'stale' (let go while away, held
    // since: ignored until released).
    this.inputs = new Map();
    this.returning = false;  // the first reading after the page was away
    this.timer = null;
    window.addEventListener('gamepadconnected', () => this.watch());
    window.addEventListener('gamepaddisconnected', (event) => this.forget(event.gamepad.index));
    this.watch();
  }

  pads() {
    return navigator.getGamepads ? [...navigator.getGamepads()].filter((pad) => pad && pad.connected) : [];
  }

  watch() {
    if (this.timer === null && this.pads().length) this.timer = setInterval(() => this.poll(), PAD_POLL_MS);
  }

  forget(index) {
    const inputs = this.inputs.get(index);
    if (inputs) {
      for (const [name, state] of inputs) if (state === 'down') this.holds.let_go(this.key_of(name), this.holder(index, name));
      this.inputs.delete(index);
    }
    if (!this.pads().length && this.timer !== null) {
      clearInterval(this.timer);
      this.timer = null;
    }
  }

  holder(index, name) { return 'pad' + index + ':' + name; }

  key_of(name) { return Number(name.split('/')[1]); }

  poll() {
    if (!this.active()) return;
    const pads = this.pads();
    const returning = this.returning;
    this.returning = false;
    for (const index of [...this.inputs.keys()]) if (!pads.some((pad) => pad.index === index)) this.forget(index);
    for (const pad of pads) {
      if (pad.mapping !== 'standard' && pad.mapping !== '') continue;
      if (!this.inputs.has(pad.index)) this.inputs.set(pad.index, new Map());
      const inputs = this.inputs.get(pad.index);
      for (const { button, key } of PAD_BUTTONS) {
        const b = pad.buttons[button];
        this.set(pad.index, inputs, 'b' + button + '/' + key, !!b && (b.pressed || b.value > STICK_PRESS), returning);
      }
      for (const { axis, sign, key } of PAD_STICK) {
        const name = 'a' + axis + (sign > 0 ? '+' : '-') + '/' + key;
        const value = pad.axes[axis] || 0;
        this.set(pad.index, inputs, name, stickHeld(value, sign, inputs.get(name) === 'down'), returning);
      }
    }
  }

  // `returning`: what is held at the first reading after the page was away
  // was pressed meanwhile or before, and counts only once let go.
  set(index, inputs, name, held, returning) {
    const state = inputs.get(name);
    if (held && state === undefined && returning) {
      inputs.set(name, 'stale');
    } else if (held && state === undefined) {
      inputs.set(name, 'down');
      this.holds.hold(this.key_of(name), this.holder(index, name));
    } else if (!held && state !== undefined) {
      inputs.delete(name);
      if (state === 'down') this.holds.let_go(this.key_of(name), this.holder(index, name));
    }
  }

  // Focus lost: every pad key is let go, and inputs held on return count
  // only once they have been let go and pressed again.
  let_go_all() {
    this.returning = true;
    for (const [index, inputs] of this.inputs)
      for (const [name, state] of inputs)
        if (state === 'down') {
          inputs.set(name, 'stale');
          this.holds.let_go(this.key_of(name), this.holder(index, name));
        }
  }
}
