// The game on the web page, in Debian's chromium: each screen read back from
// the canvas and checked pixel by pixel against the headless runner's shots
// of the same screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  browserSession, canvasPixels, collectGarbage, headlessShots, openGame, paddleLeft, stablePicture, tap, tapUntil,
  waitForPicture,
} from './support.mjs';

const session = browserSession();
const times = (from, to, step) =>
  Array.from({ length: Math.round((to - from) / step) + 1 }, (_, i) => +(from + i * step).toFixed(3));

// The title screen over its first seconds: everything but the pulsing outline.
const title = () => stablePicture(headlessShots([], times(0.5, 3, 0.25)));
// "Get Ready!" with the status bar, the bricks and the paddle at the serve.
const getReady = () => stablePicture(headlessShots(['at 0.3', 'tap enter'], times(0.6, 1.3, 0.1)));
// The title with Options, then Exit, chosen (the outline pulses).
const titleAt = (downs) =>
  stablePicture(headlessShots(['at 0.3', ...Array(downs).fill('tap down')], times(1.2, 2.4, 0.2)));
// Paused at any moment from 1.1 to 2.1 s after Enter, before the first brick.
const paused = () => stablePicture(times(1.4, 2.4, 0.05).flatMap((at) =>
  headlessShots(['at 0.3', 'tap enter', `at ${at}`, 'tap p'], [at + 0.3, at + 0.8])));

async function startGame(page) {
  await tap(page, 'Enter');
  await waitForPicture(page, getReady(), 'Get Ready! with the status bar');
}

// The ball is served once "Get Ready!" has gone.
async function waitForServe(page) {
  const ready = getReady();
  const text = ready.pixels.filter(
    (i) => ready.indices[i] === 15 && Math.floor(i / 320) > 140 && Math.floor(i / 320) < 160);
  assert.ok(text.length > 50, 'the Get Ready! shot has its white text');
  const until = Date.now() + 3000;
  while (Date.now() < until) {
    const canvas = await canvasPixels(page);
    if (text.every((i) => canvas.rgba[i * 4] !== 255 || canvas.rgba[i * 4 + 1] !== 255)) return;
    await page.waitForTimeout(20);
  }
  throw new Error('"Get Ready!" did not go');
}

test('the title screen shows as the headless runner draws it, from a sub-path', async () => {
  const page = await openGame(session.browser, session.url);
  assert.match(session.url, /\/games\/plinkvort\/$/);
  await waitForPicture(page, title(), 'the title screen');
  assert.deepEqual(page.errors, []);
});

test('Down and Enter open the options screen', async () => {
  const page = await openGame(session.browser, session.url);
  await waitForPicture(page, title(), 'the title screen');
  await tapUntil(page, 'ArrowDown', titleAt(1), 'the title with Options chosen');
  const options = stablePicture(headlessShots(['at 0.3', 'tap down', 'tap enter'], times(1.2, 3, 0.2)));
  await tapUntil(page, 'Enter', options, 'the options screen');
});

test('Enter starts a game: the status bar and "Get Ready!"', async () => {
  const page = await openGame(session.browser, session.url);
  await startGame(page);
});

test('the paddle moves while Right is held and stops, suspended, when the page loses focus', async () => {
  const page = await openGame(session.browser, session.url);
  await startGame(page);
  await waitForServe(page);
  const start = await paddleLeft(page);
  assert.equal(start, 145, 'the paddle serves from the middle');
  await page.keyboard.down('ArrowRight');
  await page.waitForTimeout(300);
  const moving = await paddleLeft(page);
  assert.ok(moving > start, `the paddle moves right while the key is held (${start} -> ${moving})`);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.waitForTimeout(100);
  const stopped = await canvasPixels(page);
  await page.waitForTimeout(600);
  const later = await canvasPixels(page);
  assert.ok(stopped.rgba.equals(later.rgba), 'nothing moves while the page is without focus');
  assert.equal(await page.evaluate(() => window.plinkvort.run.suspended()), true);
  // Back with focus: the key was let go, so the paddle moves no further right
  // (the ball, served towards the middle, may now be lost: a new serve puts
  // the paddle back in the middle).
  const left = await paddleLeft(page);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForTimeout(300);
  const after = await paddleLeft(page);
  assert.ok(after === left || after === start, `the key held when focus went counts as let go (${left} -> ${after})`);
  await page.keyboard.up('ArrowRight');
});

test('P pauses, and Q then Y return to the title', async () => {
  const page = await openGame(session.browser, session.url);
  await startGame(page);
  await waitForServe(page);
  await page.waitForTimeout(350);
  await tap(page, 'KeyP');
  await waitForPicture(page, paused(), 'the game paused');
  // Nothing changes while paused, and nothing is drawn.
  const drawn = await page.evaluate(() => window.plinkvort.testHooks.framesDrawn);
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.framesDrawn), drawn,
    'no picture drawn while paused');
  await tap(page, 'KeyP');
  await tap(page, 'KeyQ');
  await tap(page, 'KeyY');
  await waitForPicture(page, title(), 'the title screen after quitting');
});

test('Exit shows the text screen, and Play again starts the program afresh', async () => {
  const page = await openGame(session.browser, session.url);
  await waitForPicture(page, title(), 'the title screen');
  await tapUntil(page, 'ArrowDown', titleAt(1), 'the title with Options chosen');
  await tapUntil(page, 'ArrowDown', titleAt(2), 'the title with Exit chosen');
  await tap(page, 'Enter');
  // The text screen after the program: 80 x 25 blank cells, 640 x 200 pixels
  // of the text mode's background colour.
  const blank = headlessShots([], [0.1])[0];
  const text = {
    width: 640, height: 200, palette: blank.palette,
    indices: new Uint8Array(640 * 200), pixels: [...Array(640 * 200).keys()],
  };
  await waitForPicture(page, text, 'the blank text screen');
  await page.waitForSelector('#play-again', { state: 'visible' });
  await page.click('#play-again');
  await waitForPicture(page, title(), 'the title screen of a new run');
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.runsStarted), 2);
});

// Each run's program as the browser makes it: its module, instance and memory,
// held weakly, so that the test itself keeps none of them alive.
function watchPrograms() {
  window.programRefs = [];
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    WebAssembly[name] = async (...args) => {
      const made = await original.apply(WebAssembly, args);
      const memory = Object.values(made.instance.exports).find((value) => value instanceof WebAssembly.Memory);
      window.programRefs.push([made.module, made.instance, memory].map((held) => new WeakRef(held)));
      return made;
    };
  }
}

test('Play again releases the run before it: its page object, module, instance and memory',
  { skip: !collectGarbage && 'a garbage collection is forced through the DevTools protocol' }, async () => {
    const page = await openGame(session.browser, session.url, watchPrograms);
    const [optionsChosen, exitChosen] = [titleAt(1), titleAt(2)];
    await page.evaluate(() => { window.runRefs = []; });
    const restarts = 3;
    for (let i = 0; i < restarts; ++i) {
      await page.evaluate(() => window.runRefs.push(new WeakRef(window.plinkvort.run)));
      await tapUntil(page, 'ArrowDown', optionsChosen, 'the title with Options chosen');
      await tapUntil(page, 'ArrowDown', exitChosen, 'the title with Exit chosen');
      await tap(page, 'Enter');
      await page.waitForSelector('#play-again', { state: 'visible' });
      // Both ways of playing again: the button and Enter.
      if (i % 2) await page.keyboard.press('Enter');
      else await page.click('#play-again');
      await page.waitForFunction(
        (runs) => window.plinkvort.testHooks.runsStarted === runs && !!window.plinkvort.run.wasm, i + 2);
      await waitForPicture(page, title(), 'the title screen of a new run');
    }
    await collectGarbage(page);
    const alive = await page.evaluate(() => ({
      runs: window.runRefs.map((ref) => !!ref.deref()),
      programs: window.programRefs.map((refs) => refs.map((ref) => !!ref.deref())),
    }));
    assert.deepEqual(alive.runs, Array(restarts).fill(false), 'the runs that ended');
    assert.deepEqual(alive.programs, [...Array(restarts).fill([false, false, false]), [true, true, true]],
      'module, instance and memory of each run: only the last is left');
    assert.deepEqual(page.errors, []);
  });
