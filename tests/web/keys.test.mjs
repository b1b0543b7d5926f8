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

// Ways of the page being away and back: without focus, and hidden (a page
// in a background tab or a minimised window).
const AWAY = [
  {
    how: 'without focus',
    leave: () => window.dispatchEvent(new Event('blur')),
    back: () => window.dispatchEvent(new Event('focus')),
  },
  {
    how: 'hidden',
    leave: () => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    },
    back: () => {
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    },
  },
];

test('keys that arrive while the page is away reach the game neither then nor when it is back', async () => {
  for (const { how, leave, back } of AWAY) {
    const page = await openGame(session.browser, session.url);
    await recordKeys(page);
    await page.evaluate(leave);
    await page.evaluate(() => {
      for (let i = 0; i < 1000; ++i)
        for (const type of ['keydown', 'keyup'])
          window.dispatchEvent(new KeyboardEvent(type, { code: 'KeyX', key: 'x', bubbles: true, cancelable: true }));
    });
    assert.deepEqual(await sentKeys(page), [], `${how}: nothing reaches the game while away`);
    await page.evaluate(back);
    await page.waitForTimeout(200);
    assert.deepEqual(await sentKeys(page), [], `${how}: nothing is replayed on return`);
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await sentKeys(page), [[DOWN, true], [DOWN, false]], `${how}: keys count again once back`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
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

// A gamepad the test moves: navigator.getGamepads answers with it, in a
// browser that has announced a pad before (the page listens for pads all
// the while it is shown; the init script runs in the first blank document
// too, which has no storage).
function fakePad() {
  if (window.location.protocol.startsWith('http')) window.localStorage.setItem('plinkvort.pads', 'seen');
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

test('only the standard mapping is read: buttons past its 17 and pads of another mapping send nothing', async () => {
  const cases = [
    { what: 'button 32 of a standard pad with 40', buttons: 40, mapping: 'standard', button: 32, sent: [] },
    { what: 'button 39 of a standard pad with 40', buttons: 40, mapping: 'standard', button: 39, sent: [] },
    { what: 'button 17 of a standard pad with 40', buttons: 40, mapping: 'standard', button: 17, sent: [] },
    { what: 'A of a standard pad with 40 buttons', buttons: 40, mapping: 'standard', button: 0,
      sent: [[ENTER, true], [ENTER, false]] },
    { what: 'button 0 of a pad with no known mapping', buttons: 17, mapping: '', button: 0, sent: [] },
    { what: 'button 0 of an xr-standard pad', buttons: 17, mapping: 'xr-standard', button: 0, sent: [] },
  ];
  for (const { what, buttons, mapping, button, sent } of cases) {
    const page = await openGame(session.browser, session.url, fakePad);
    await recordKeys(page);
    await page.evaluate(([buttons, mapping]) => {
      window.testPad.mapping = mapping;
      window.testPad.buttons = Array.from({ length: buttons }, () => ({ pressed: false, value: 0 }));
      window.dispatchEvent(new Event('gamepadconnected'));
    }, [buttons, mapping]);
    await setPad(page, press, button);
    await setPad(page, release, button);
    // Its stick too, for a pad of another mapping.
    await setPad(page, () => { window.testPad.axes[0] = 0.9; });
    await setPad(page, () => { window.testPad.axes[0] = 0; });
    const stick = mapping === 'standard' ? [[RIGHT, true], [RIGHT, false]] : [];
    assert.deepEqual(await sentKeys(page), [...sent, ...stick], what);
    await page.context().close();
  }
});

// Listening for pads makes the browser poll for them, pad or no pad: until
// this browser has announced one the page listens half of each second, and
// all the while once it has (in this visit, or one before).
test('the page listens for pads only with focus, half the time until one is known, and reads them once announced',
  async () => {
    const page = await openGame(session.browser, session.url, () => {
      window.padListeners = 0;
      window.padReads = 0;
      for (const [name, step] of [['addEventListener', 1], ['removeEventListener', -1]]) {
        const original = window[name];
        window[name] = function (type, ...rest) {
          if (type === 'gamepadconnected') window.padListeners += step;
          return original.call(this, type, ...rest);
        };
      }
      const pad = {
        index: 0, id: 'test pad', connected: true, mapping: 'standard',
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      };
      window.testPad = pad;
      navigator.getGamepads = () => {
        window.padReads += 1;
        return [pad];
      };
    });
    await recordKeys(page);
    // The listeners seen over 1.5 s, sampled every 20 ms: which counts, and
    // whether the pads were read meanwhile.
    const watch = () => page.evaluate(() => new Promise((done) => {
      const counts = new Set(), reads = window.padReads;
      const timer = setInterval(() => counts.add(window.padListeners), 20);
      setTimeout(() => {
        clearInterval(timer);
        done({ listening: [...counts].sort(), read: window.padReads > reads, reads: window.padReads });
      }, 1500);
    }));
    const announce = () => new Promise((done) => {
      const at = setInterval(() => {
        if (window.padListeners !== 1) return;
        clearInterval(at);
        window.dispatchEvent(new Event('gamepadconnected'));
        done();
      }, 5);
    });
    const steps = [
      { step: 'loaded', change: () => {}, listening: [0, 1], read: false },
      { step: 'away', change: () => window.dispatchEvent(new Event('blur')), listening: [0], read: false },
      { step: 'back', change: () => window.dispatchEvent(new Event('focus')), listening: [0, 1], read: false },
      { step: 'a pad announced', change: announce, listening: [1], read: true },
      { step: 'away with the pad', change: () => window.dispatchEvent(new Event('blur')), listening: [0],
        read: false },
      { step: 'back with the pad', change: () => window.dispatchEvent(new Event('focus')), listening: [1],
        read: true },
    ];
    for (const { step, change, listening, read } of steps) {
      await page.evaluate(change);
      const seen = await watch();
      assert.deepEqual(seen.listening, listening, `${step}: gamepadconnected listeners`);
      assert.equal(seen.read, read, `${step}: the pads are read`);
      if (step === 'back') assert.equal(seen.reads, 0, 'getGamepads() is not called before a pad is announced');
    }
    // And the pad, once back, sends its keys.
    await setPad(page, press, 0);
    await setPad(page, release, 0);
    assert.deepEqual(await sentKeys(page), [[ENTER, true], [ENTER, false]]);
    // A later visit in this browser listens all the while from the start.
    await page.reload();
    await page.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null);
    assert.deepEqual((await watch()).listening, [1], 'the next visit: gamepadconnected listeners');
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
