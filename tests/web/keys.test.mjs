// What reaches the game from the browser's keys and from a gamepad: the PC
// keys as [make code | 256 for the 224 prefix, down] pairs, recorded where
// the page hands them to the game.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserSession, openGame, recordKeys, sentKeys } from './support.mjs';

const session = browserSession();

const ALT = 56, ENTER = 28, RIGHT = 77 + 256, LEFT = 75 + 256, UP = 72 + 256, DOWN = 80 + 256;
const N = 49, Y = 21, P = 25, Q = 16, X = 45;

test('keys by position, letters by label; the game keys do nothing to the page', async () => {
  const page = await openGame(session.browser, session.url);
  await recordKeys(page);
  await page.evaluate(() => {
    window.prevented = [];
    document.addEventListener('keydown', (event) => window.prevented.push(event.defaultPrevented));
  });
  for (const key of ['ArrowDown', 'Space', 'Tab', 'Home']) await page.keyboard.press(key);
  assert.deepEqual(await page.evaluate(() => window.prevented), [true, true, true, true]);
  // A key that types y on a German layout sits where the US keyboard has Z.
  await page.evaluate(() => {
    for (const type of ['keydown', 'keyup'])
      window.dispatchEvent(new KeyboardEvent(type, { code: 'KeyZ', key: 'y', bubbles: true, cancelable: true }));
  });
  assert.deepEqual(await sentKeys(page), [
    [DOWN, true], [DOWN, false], [57, true], [57, false], [15, true], [15, false], [71 + 256, true], [71 + 256, false],
    [Y, true], [Y, false],
  ]);
});

test('more keys in one turn than the host queues: every one reaches the game, in order', async () => {
  const page = await openGame(session.browser, session.url);
  await recordKeys(page);
  await page.evaluate(() => {
    for (let i = 0; i < 300; ++i)
      for (const type of ['keydown', 'keyup'])
        window.dispatchEvent(new KeyboardEvent(type, { code: 'KeyX', key: 'x', bubbles: true, cancelable: true }));
  });
  const sent = await sentKeys(page);
  assert.equal(sent.length, 600);
  sent.forEach((key, i) => assert.deepEqual(key, [X, i % 2 === 0], `key ${i}`));
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await sentKeys(page), [[DOWN, true], [DOWN, false]]);
  assert.deepEqual(page.errors, []);
});

test('F11 and Alt+Enter switch full screen and never reach the game; a lone Alt waits for what follows', async () => {
  const page = await openGame(session.browser, session.url);
  await recordKeys(page);
  const cases = [
    { keys: ['F11'], sent: [], switches: 1 },
    { keys: ['Alt+Enter'], sent: [], switches: 1 },
    { keys: ['Alt'], sent: [[ALT, true], [ALT, false]], switches: 0 },
    { keys: ['Alt+x'], sent: [[ALT, true], [X, true], [X, false], [ALT, false]], switches: 0 },
  ];
  for (const { keys, sent, switches } of cases) {
    for (const key of keys) await page.keyboard.press(key);
    assert.deepEqual(await sentKeys(page), sent, keys.join());
    assert.equal(await page.evaluate(() => window.fullScreenSwitches), switches, keys.join());
    await page.evaluate(() => { window.fullScreenSwitches = 0; });
  }
  // Alt held alone reaches the game only when something follows it.
  await page.keyboard.down('Alt');
  await page.waitForTimeout(100);
  assert.deepEqual(await sentKeys(page), []);
  await page.keyboard.up('Alt');
  assert.deepEqual(await sentKeys(page), [[ALT, true], [ALT, false]]);
});

test('losing focus lets go of every held key', async () => {
  const page = await openGame(session.browser, session.url);
  await recordKeys(page);
  await page.keyboard.down('ArrowLeft');
  await page.keyboard.down('Shift');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const sent = await sentKeys(page);
  assert.deepEqual(sent.slice(0, 2), [[LEFT, true], [42, true]]);
  assert.deepEqual(new Set(sent.slice(2).map(JSON.stringify)),
    new Set([[LEFT, false], [42, false]].map(JSON.stringify)));
  // Their releases, when they come, are not sent again.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.up('Shift');
  assert.deepEqual(await sentKeys(page), []);
});

// A gamepad the test moves: navigator.getGamepads answers with it.
function fakePad() {
  const pad = {
    index: 0, id: 'test pad', connected: true, mapping: 'standard',
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
  };
  window.testPad = pad;
  navigator.getGamepads = () => [pad];
}

// Changes the pad and gives the page a few of its polls to see it.
async function setPad(page, change, arg) {
  await page.evaluate(change, arg);
  await page.waitForTimeout(80);
}
const press = (b) => { window.testPad.buttons[b] = { pressed: true, value: 1 }; };
const release = (b) => { window.testPad.buttons[b] = { pressed: false, value: 0 }; };

test('a gamepad: the stick presses past half its travel and lets go below 35 %', async () => {
  const page = await openGame(session.browser, session.url, fakePad);
  await recordKeys(page);
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  const steps = [
    { x: 0, sent: [] },              // resting
    { x: 0.2, sent: [] },            // drifting
    { x: 0.49, sent: [] },
    { x: 0.51, sent: [[RIGHT, true]] },
    { x: 0.4, sent: [] },            // still held
    { x: 0.3, sent: [[RIGHT, false]] },
    { x: -0.6, sent: [[LEFT, true]] },
    { x: 0, sent: [[LEFT, false]] },
  ];
  for (const { x, sent } of steps) {
    await setPad(page, (value) => { window.testPad.axes[0] = value; }, x);
    assert.deepEqual(await sentKeys(page), sent, `stick at ${x}`);
  }
  await setPad(page, () => { window.testPad.axes[1] = -0.9; });
  await setPad(page, () => { window.testPad.axes[1] = 0; });
  assert.deepEqual(await sentKeys(page), [[UP, true], [UP, false]]);
});

test('gamepad buttons: A, B, Y, Start, Back and the D-pad send the keys that stand for them', async () => {
  const page = await openGame(session.browser, session.url, fakePad);
  await recordKeys(page);
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  const buttons = [[0, ENTER], [1, N], [3, Y], [9, P], [8, Q], [12, UP], [13, DOWN], [14, LEFT], [15, RIGHT]];
  for (const [button, key] of buttons) {
    await setPad(page, press, button);
    await setPad(page, release, button);
    assert.deepEqual(await sentKeys(page), [[key, true], [key, false]], `button ${button}`);
  }
});

test('a key held on the keyboard and on the pad is pressed once and let go when neither holds it', async () => {
  const page = await openGame(session.browser, session.url, fakePad);
  await recordKeys(page);
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  await page.keyboard.down('ArrowRight');
  await setPad(page, press, 15);
  await page.keyboard.up('ArrowRight');
  assert.deepEqual(await sentKeys(page), [[RIGHT, true]]);
  await setPad(page, release, 15);
  assert.deepEqual(await sentKeys(page), [[RIGHT, false]]);
  // Unplugged while holding: its keys are let go.
  await setPad(page, press, 14);
  await page.evaluate(() => {
    window.testPad.connected = false;
    const event = new Event('gamepaddisconnected');
    event.gamepad = window.testPad;
    window.dispatchEvent(event);
  });
  assert.deepEqual(await sentKeys(page), [[LEFT, true], [LEFT, false]]);
});

test('a pad is not read while the page is away, and what it held then counts once let go', async () => {
  const page = await openGame(session.browser, session.url, fakePad);
  await recordKeys(page);
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  await setPad(page, press, 0);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await setPad(page, press, 1);
  assert.deepEqual(await sentKeys(page), [[ENTER, true], [ENTER, false]]);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await setPad(page, release, 1);
  // A, still held from before, and B, pressed while away, wait to be let go.
  assert.deepEqual(await sentKeys(page), []);
  await setPad(page, release, 0);
  await setPad(page, press, 0);
  assert.deepEqual(await sentKeys(page), [[ENTER, true]]);
});
