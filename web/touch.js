// The touch buttons: Up, Down, Left, Right, Enter, Pause, Quit, Yes and No,
// each holding its PC key while a finger (or the mouse) is down on it. They
// show on a device whose main pointer is coarse or once the page has been
// touched, or when the player turns them on in the help panel; never on a
// desktop with a mouse unless asked. The layout around them is page.css's.
import { pcKeyForEvent } from './keys.js';
import { readSetting, writeSetting } from './settings.js';

// How long a press vibrates, where the browser can.
const VIBRATE_MS = 12;

// How a button presses its key, as the host takes it (web_touch_key,
// devices/host_support/touch_press.h): let go; held as long as the finger
// (the paddle's buttons); a tap, one press of the same length however long
// the finger (Enter, Pause, Quit, Yes, No); a step, a tap that holds on once
// the finger stays half a second (Up and Down, `data-press="step"`); and,
// for a button still held, let go and pressed anew at once.
export const TOUCH = Object.freeze({ LET_GO: 0, HOLD: 1, TAP: 2, STEP: 3, AGAIN: 4 });

class TouchButton {
  // controls: the TouchControls, told when the button presses its key and
  // lets it go, and asked which key that is.
  constructor(element, controls) {
    this.element = element;
    this.key = pcKeyForEvent({ code: element.dataset.code });
    this.paddle = element.dataset.paddle || null;  // 'left' or 'right' for the paddle's buttons
    this.how = this.paddle ? TOUCH.HOLD : element.dataset.press === 'step' ? TOUCH.STEP : TOUCH.TAP;
    this.held = null;  // the PC key it holds down
    this.fingers = new Set();  // pointer ids down on it
    this.controls = controls;
    const add = (event) => {
      event.preventDefault();
      // A touch captures its pointer to the button it began on; let go of
      // that, so that the finger sliding off the button lets go of the key
      // and one sliding onto another presses that one.
      const target = event.target;
      if (target.hasPointerCapture && target.hasPointerCapture(event.pointerId))
        target.releasePointerCapture(event.pointerId);
      this.press(event.pointerId);
    };
    const remove = (event) => this.release(event.pointerId);
    element.addEventListener('pointerdown', add);
    element.addEventListener('pointerenter', (event) => { if (event.buttons & 1) add(event); });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave']) element.addEventListener(type, remove);
    element.addEventListener('contextmenu', (event) => event.preventDefault());
    // Activated without a pointer (a screen reader, say): a quick tap, which
    // the host makes as long as any other.
    element.addEventListener('click', (event) => {
      if (event.detail !== 0) return;
      this.press('click');
      this.release('click');
    });
  }

  press(finger) {
    if (this.fingers.has(finger)) return;
    this.fingers.add(finger);
    if (this.fingers.size > 1) return;
    this.element.classList.add('down');
    this.controls.vibrate();
    this.held = this.controls.keyFor(this);
    this.controls.hold(this.held, this.how);
  }

  release(finger) {
    if (!this.fingers.delete(finger) || this.fingers.size) return;
    this.element.classList.remove('down');
    this.controls.hold(this.held, TOUCH.LET_GO);
    this.controls.rolledOff(this);
  }

  // Held on, the key goes up and down again: the game sees it pressed anew.
  pressAgain() { this.controls.hold(this.held, TOUCH.AGAIN); }

  // The host has let go of the key already (the page went away).
  forget() {
    this.fingers.clear();
    this.element.classList.remove('down');
  }
}

export class TouchControls {
  // hold(pcKey, how) for each button's key (how: one of TOUCH); onShow(shown) when they show or
  // go; paddleKeys() the make codes the game's options bind to the paddle,
  // [left, right], or null while the game cannot say.
  constructor({ hold, onShow, paddleKeys }) {
    this.container = document.getElementById('touch');
    this.hold = hold;
    this.onShow = onShow;
    this.paddleKeys = paddleKeys;
    this.coarse = window.matchMedia('(pointer: coarse)');
    this.touched = false;
    this.buttons = [...this.container.querySelectorAll('button[data-code]')].map(
      (element) => new TouchButton(element, this));
    this.coarse.addEventListener('change', () => this.update());
    const touchSeen = (event) => {
      if (event.type === 'pointerdown' && event.pointerType !== 'touch') return;
      window.removeEventListener('pointerdown', touchSeen, true);
      window.removeEventListener('touchstart', touchSeen, true);
      this.touched = true;
      this.update();
    };
    window.addEventListener('pointerdown', touchSeen, true);
    window.addEventListener('touchstart', touchSeen, { capture: true, passive: true });
    // A long press anywhere on the touch layout opens no menu.
    document.addEventListener('contextmenu', (event) => { if (this.shown) event.preventDefault(); });
    this.shown = false;
    this.update();
  }

  // 'on', 'off', or null to follow the device.
  get choice() { return readSetting('touch'); }
  set choice(value) {
    writeSetting('touch', value);
    this.update();
  }

  // A finger (or the mouse) is down on a button.
  get holding() { return this.buttons.some((button) => button.fingers.size > 0); }

  get vibrates() { return readSetting('vibrate') !== 'off'; }
  set vibrates(on) { writeSetting('vibrate', on ? 'on' : 'off'); }
  canVibrate() { return typeof navigator.vibrate === 'function'; }

  update() {
    const choice = this.choice;
    const shown = choice === 'on' || (choice !== 'off' && (this.coarse.matches || this.touched));
    if (shown === this.shown) return;
    this.shown = shown;
    this.container.hidden = !shown;
    document.body.classList.toggle('touch', shown);
    if (!shown) this.letGo();
    this.onShow(shown);
  }

  // The PC key a button holds as it goes down. Left and Right steer the
  // paddle whatever keys the options bound to it: the key of that make code,
  // as the touch button with it sends it (the arrows with their prefix), or
  // else the plain key.
  keyFor(button) {
    const bound = button.paddle && this.paddleKeys();
    if (!bound) return button.key;
    const make = bound[button.paddle === 'left' ? 0 : 1];
    const same = this.buttons.find((each) => (each.key & 0xff) === make);
    return same ? same.key : make;
  }

  // A thumb rolled from one paddle button to the other: the game steers by
  // the key it read last, so the first letting go would stop the paddle
  // until the keyboard's repeat of the other (half a second after its
  // press). The one still held presses its key again, and the paddle moves
  // on at once.
  rolledOff(button) {
    if (!button.paddle) return;
    const other = this.buttons.find((each) => each.paddle && each !== button && each.fingers.size);
    if (other) other.pressAgain();
  }

  vibrate() {
    if (this.vibrates && this.canVibrate()) navigator.vibrate(VIBRATE_MS);
  }

  // Every button up without telling the host, which let go of their keys.
  forget() {
    for (const button of this.buttons) button.forget();
  }

  // Every button up, its key let go.
  letGo() {
    for (const button of this.buttons) for (const finger of [...button.fingers]) button.release(finger);
  }
}
