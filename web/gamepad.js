// Gamepads (the Gamepad API's standard mapping), read for the web host: each
// pad's buttons and left stick go to the wasm as they are, and the host turns
// them into keys (devices/web/web_input.cpp, with the window host's mapping
// and dead zone).
//
// The browser looks for pads only for a page that listens for them (a
// `gamepadconnected` listener, or a call to getGamepads()), and it then polls
// its devices about 60 times a second for as long as the page listens, pad or
// no pad. A pad is announced only once one of its buttons is pressed, so a
// page that waited for any other sign of a pad would never hear of one: the
// page listens while it has focus and is shown, and not while it is away;
// getGamepads() is first called once a pad was announced.
// How often connected pads are read: the Gamepad API has no events for
// buttons, so pads are polled, and only while one is connected.
const PAD_POLL_MS = 16;
// The Gamepad API's axes go from -1 to 1; the host's from -32768 to 32767.
const AXIS_TRAVEL = 32767;
// The standard mapping's buttons: 0 to 16. A pad may have more; those have
// no meaning there and are not read.
const STANDARD_BUTTON_COUNT = 17;

const axisValue = (value) => Math.round(Math.max(-1, Math.min(1, value || 0)) * AXIS_TRAVEL);

// Bit i for the standard mapping's button i held.
function heldButtons(pad) {
  let buttons = 0;
  const count = Math.min(pad.buttons.length, STANDARD_BUTTON_COUNT);
  for (let i = 0; i < count; ++i) if (pad.buttons[i] && pad.buttons[i].pressed) buttons |= 1 << i;
  return buttons;
}

export class GamepadReader {
  // deliver(call): call(wasm module) for the program's run.
  constructor(deliver) {
    this.deliver = deliver;
    this.seen = new Set();  // pad indices handed over
    this.announced = false;  // a pad was announced: getGamepads() may be called
    this.listening = false;
    this.timer = null;
    this.onConnected = () => {
      this.announced = true;
      this.watch();
    };
    this.onDisconnected = (event) => this.forget(event.gamepad.index);
  }

  // The page has focus and is shown (true), or is away (false): the reader
  // listens for pads, and reads those it knows, only while it is not away.
  listen(present) {
    if (present === this.listening) return;
    this.listening = present;
    const method = present ? 'addEventListener' : 'removeEventListener';
    window[method]('gamepadconnected', this.onConnected);
    window[method]('gamepaddisconnected', this.onDisconnected);
    if (present) this.watch();
    else this.stopPolling();
  }

  pads() {
    if (!this.announced || !navigator.getGamepads) return [];
    return [...navigator.getGamepads()].filter((pad) => pad && pad.connected && pad.mapping === 'standard');
  }

  // Reads the pads at once, and then every PAD_POLL_MS while one is there.
  watch() {
    if (!this.listening || this.timer !== null || !this.pads().length) return;
    this.timer = setInterval(() => this.poll(), PAD_POLL_MS);
    this.poll();
  }

  stopPolling() {
    if (this.timer === null) return;
    clearInterval(this.timer);
    this.timer = null;
  }

  forget(index) {
    if (this.seen.delete(index)) this.deliver((wasm) => wasm._web_pad_gone(index));
    if (!this.pads().length) this.stopPolling();
  }

  poll() {
    const pads = this.pads();
    for (const index of [...this.seen]) if (!pads.some((pad) => pad.index === index)) this.forget(index);
    for (const pad of pads) {
      const buttons = heldButtons(pad);
      const x = axisValue(pad.axes[0]), y = axisValue(pad.axes[1]);
      this.seen.add(pad.index);
      this.deliver((wasm) => wasm._web_pad_state(pad.index, buttons, x, y));
    }
  }
}
