// Gamepads (the Gamepad API's standard mapping), read for the web host: each
// pad's buttons and left stick go to the wasm as they are, and the host turns
// them into keys (devices/web/web_input.cpp, with the window host's mapping
// and dead zone).
//
// The browser looks for pads only for a page that listens for them (a
// `gamepadconnected` listener, or a call to getGamepads()), and it then polls
// its devices for as long as the page listens, pad or no pad (chromium 250
// times a second: at the title, most of what the page costs beyond drawing
// its picture). A pad is announced only once one of its buttons is pressed
// while the browser polls, so a page that waited for any other sign of a pad
// would never hear of one. The page listens while it has focus and is shown,
// and not while it is away: all the while once this browser has announced a
// pad (in this visit or one before), and until then half of each second, so
// that a button pressed or held for a moment announces a pad all the same.
// getGamepads() is first called once a pad was announced.
import { readSetting, writeSetting } from './settings.js';

// How often connected pads are read: the Gamepad API has no events for
// buttons, so pads are polled, and only while one is connected.
const PAD_POLL_MS = 16;
// Until a pad is known: the page listens for LOOK_MS of every LOOK_EVERY_MS.
const LOOK_MS = 500;
const LOOK_EVERY_MS = 1000;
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
    this.present = false;  // the page has focus and is shown
    this.hearing = false;  // the listeners are on
    this.timer = null;
    this.lookTimer = null;  // the next change of a look for pads, until one is known
    this.onConnected = () => {
      this.announced = true;
      writeSetting('pads', 'seen');
      this.update();
    };
    this.onDisconnected = (event) => this.forget(event.gamepad.index);
  }

  // Whether this browser has announced a pad, in this visit or one before.
  get known() { return this.announced || readSetting('pads') === 'seen'; }

  // The page has focus and is shown (true), or is away (false): the reader
  // listens for pads, and reads those it knows, only while it is not away.
  listen(present) {
    if (present === this.present) return;
    this.present = present;
    this.update();
  }

  update() {
    clearTimeout(this.lookTimer);
    this.lookTimer = null;
    if (!this.present) {
      this.hear(false);
      this.stopPolling();
    } else if (this.known) {
      this.hear(true);
      this.watch();
    } else {
      this.look();
    }
  }

  // Half a second of listening, then half a second without, and so on.
  look() {
    this.hear(true);
    this.lookTimer = setTimeout(() => {
      this.hear(false);
      this.lookTimer = setTimeout(() => this.look(), LOOK_EVERY_MS - LOOK_MS);
    }, LOOK_MS);
  }

  hear(on) {
    if (on === this.hearing) return;
    this.hearing = on;
    const method = on ? 'addEventListener' : 'removeEventListener';
    window[method]('gamepadconnected', this.onConnected);
    window[method]('gamepaddisconnected', this.onDisconnected);
  }

  pads() {
    if (!this.announced || !navigator.getGamepads) return [];
    return [...navigator.getGamepads()].filter((pad) => pad && pad.connected && pad.mapping === 'standard');
  }

  // Reads the pads at once, and then every PAD_POLL_MS while one is there.
  watch() {
    if (!this.present || this.timer !== null || !this.pads().length) return;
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
