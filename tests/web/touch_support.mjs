// Touch for the browser tests: a phone and a tablet, fingers on the page,
// and the touch buttons found as a screen reader finds them, by their role
// and name. In chromium the fingers are the browser's own touch input (the
// DevTools protocol's touch events, so the browser makes the pointer events,
// their capture and their boundary events itself); firefox has no such
// input for a test to drive, so there the fingers are pointer events
// dispatched in the page the way a browser sends them with the buttons'
// capture let go.
import { browserName, waitForPicture } from './support.mjs';

export { browserName };

// The touch buttons' names, as the page must give them.
export const TOUCH_BUTTONS = ['Up', 'Down', 'Left', 'Right', 'Enter', 'Pause', 'Quit', 'Yes', 'No'];

// Firefox emulates no mobile device; there the page is asked for its touch
// buttons through its own setting.
const mobile = (device) => (browserName === 'firefox' ? { viewport: device.viewport, hasTouch: true } : device);
const device = (width, height, scale) =>
  mobile({ viewport: { width, height }, hasTouch: true, isMobile: true, deviceScaleFactor: scale });
export const PHONE = device(390, 844, 3);
export const PHONE_LANDSCAPE = device(844, 390, 3);
export const TABLET_LANDSCAPE = device(1180, 820, 2);
// The smaller phones: a common Android size and the smallest still in use.
export const SMALL_PHONE = device(360, 640, 3);
export const SMALL_PHONE_LANDSCAPE = device(640, 360, 3);
export const SMALLEST_PHONE = device(320, 568, 2);
export const SMALLEST_PHONE_LANDSCAPE = device(568, 320, 2);

// The init script for a touch device's page: in firefox, the touch buttons
// turned on as a player would in the help panel (it runs in every document,
// the first blank one too, which has no storage).
export const touchInit = browserName === 'firefox'
  ? () => { if (window.location.protocol.startsWith('http')) window.localStorage.setItem('plinkvort.touch', 'on'); }
  : undefined;

export const touchButton = (page, name) => page.getByRole('button', { name, exact: true });

// The middle of a touch button, in the page's CSS pixels.
export async function centreOf(page, name) {
  const box = await touchButton(page, name).boundingBox();
  if (!box) throw new Error(`the touch button "${name}" is not shown`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Fingers on the page: down(id, point), move(id, point), up(id), cancel().
export async function fingersOn(page) {
  if (browserName !== 'firefox') {
    const cdp = await page.context().newCDPSession(page);
    const points = new Map();
    const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    const all = () => [...points.values()];
    return {
      down: (id, { x, y }) => { points.set(id, { id, x, y }); return send('touchStart', all()); },
      move: (id, { x, y }) => { points.set(id, { id, x, y }); return send('touchMove', all()); },
      up: (id) => {
        const point = points.get(id);
        points.delete(id);
        return send('touchEnd', [point]);
      },
      cancel: () => { points.clear(); return send('touchCancel', []); },
    };
  }
  await page.evaluate(() => {
    const on = new Map();  // finger -> [element, x, y]
    const fire = (element, type, id, x, y, buttons, bubbles = true) => element.dispatchEvent(new PointerEvent(type, {
      pointerId: 100 + id, pointerType: 'touch', isPrimary: on.size === 1, clientX: x, clientY: y, buttons,
      bubbles, cancelable: true, composed: true,
    }));
    const at = (x, y) => document.elementFromPoint(x, y) || document.body;
    window.testFingers = {
      down(id, x, y) {
        const element = at(x, y);
        on.set(id, [element, x, y]);
        fire(element, 'pointerover', id, x, y, 1);
        fire(element, 'pointerenter', id, x, y, 1, false);
        fire(element, 'pointerdown', id, x, y, 1);
      },
      move(id, x, y) {
        const [was] = on.get(id);
        const element = at(x, y);
        on.set(id, [element, x, y]);
        if (element !== was) {
          fire(was, 'pointerout', id, x, y, 1);
          fire(was, 'pointerleave', id, x, y, 1, false);
          fire(element, 'pointerover', id, x, y, 1);
          fire(element, 'pointerenter', id, x, y, 1, false);
        }
        fire(element, 'pointermove', id, x, y, 1);
      },
      up(id, type = 'pointerup') {
        const [element, x, y] = on.get(id);
        fire(element, type, id, x, y, 0);
        fire(element, 'pointerout', id, x, y, 0);
        fire(element, 'pointerleave', id, x, y, 0, false);
        on.delete(id);
      },
      cancel() {
        for (const id of [...on.keys()]) this.up(id, 'pointercancel');
      },
    };
  });
  return {
    down: (id, { x, y }) => page.evaluate(([id, x, y]) => window.testFingers.down(id, x, y), [id, x, y]),
    move: (id, { x, y }) => page.evaluate(([id, x, y]) => window.testFingers.move(id, x, y), [id, x, y]),
    up: (id) => page.evaluate((id) => window.testFingers.up(id), id),
    cancel: () => page.evaluate(() => window.testFingers.cancel()),
  };
}

// A finger on a touch button for `hold` ms, then 100 ms off it.
export async function touchTap(page, fingers, name, hold = 100, id = 1) {
  await fingers.down(id, await centreOf(page, name));
  await page.waitForTimeout(hold);
  await fingers.up(id);
  await page.waitForTimeout(100);
}

// A tap on a touch button, and the picture it gives: the host makes a tap
// one press that the menus see exactly once, so one tap is enough.
export async function touchTapTo(page, fingers, name, expected, what) {
  await touchTap(page, fingers, name, 40);
  await waitForPicture(page, expected, what);
}
