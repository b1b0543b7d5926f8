// Gamepads (the Gamepad API's standard mapping), read for the web host: each
// pad's buttons and left stick go to the wasm as they are, and the host turns
// them into keys (devices/web/web_input.cpp, with the window host's mapping
// and dead zone).
/* exported GamepadReader */
'use strict';

// How often connected pads are read: the Gamepad API has no events for
// buttons, so pads are polled, and only while one is connected.
const PAD_POLL_MS = 16;
// The Gamepad API's axes go from -1 to 1; the host's from -32768 to 32767.
const AXIS_TRAVEL = 32767;

const axisValue = (value) => Math.round(Math.max(-1, Math.min(1, value || 0)) * AXIS_TRAVEL);

class GamepadReader {
  // deliver(call): call(wasm module) for the program's run.
  constructor(deliver) {
    this.deliver = deliver;
    this.seen = new Set();  // pad indices handed over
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
    if (this.seen.delete(index)) this.deliver((wasm) => wasm._web_pad_gone(index));
    if (!this.pads().length && this.timer !== null) {
      clearInterval(this.timer);
      this.timer = null;
    }
  }

  poll() {
    const pads = this.pads();
    for (const index of [...this.seen]) if (!pads.some((pad) => pad.index === index)) this.forget(index);
    for (const pad of pads) {
      if (pad.mapping !== 'standard' && pad.mapping !== '') continue;
      let buttons = 0;
      pad.buttons.forEach((button, i) => { if (button && button.pressed) buttons |= 1 << i; });
      const x = axisValue(pad.axes[0]), y = axisValue(pad.axes[1]);
      this.seen.add(pad.index);
      this.deliver((wasm) => wasm._web_pad_state(pad.index, buttons, x, y));
    }
  }
}
