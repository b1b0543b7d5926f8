// The game's screens as the headless runner shoots them, for the browser
// tests to wait for on the page's canvas (the title screen is support.mjs's
// titleScreen).
import assert from 'node:assert/strict';
import {
  PICTURE_PATIENCE_MS, canvasPixels, differences, headlessShots, shotTimes as times, stablePicture, tap, waitForPicture,
} from './support.mjs';

// "Get Ready!" with the status bar, the bricks and the paddle at the serve;
// `args` for the runner (--levels FILE: of a level set's first level).
export const getReady = (args = []) =>
  stablePicture(headlessShots(['at 0.3', 'tap enter'], times(0.6, 1.3, 0.1), args));
// The title with Options, then Exit, chosen (the outline pulses).
const titles = [];
export const titleAt = (downs) => titles[downs] ??=
  stablePicture(headlessShots(['at 0.3', ...Array(downs).fill('tap down')], times(1.2, 2.4, 0.2)));

// Moves the title's menu to `item` (0 Start Game, 1 Options, 2 Exit) by short
// taps of Down or Up, looking after each which item the page shows chosen. A
// tap that a busy browser let go late may move the menu twice, as a held key
// does, or pass unseen, as a tap too short for the game does; the next tap
// then goes the other way, or again, so that no timing of the machine's
// decides where the menu ends.
export async function chooseTitleItem(page, item, what) {
  for (let attempt = 0; attempt < 40; ++attempt) {
    const canvas = await canvasPixels(page);
    const shown = [0, 1, 2].findIndex((i) => differences(canvas, titleAt(i)).count === 0);
    if (shown === item) return;
    if (shown >= 0) await tap(page, shown < item ? 'ArrowDown' : 'ArrowUp', 40);
    await page.waitForTimeout(150);
  }
  await waitForPicture(page, titleAt(item), what, 1000);
}
// Paused at any moment from 1.1 to 2.1 s after Enter, before the first brick.
export const paused = () => stablePicture(times(1.4, 2.4, 0.05).flatMap((at) =>
  headlessShots(['at 0.3', 'tap enter', `at ${at}`, 'tap p'], [at + 0.3, at + 0.8])));

// The ball is served once "Get Ready!" has gone.
export async function waitForServe(page) {
  const ready = getReady();
  const text = ready.pixels.filter(
    (i) => ready.indices[i] === 15 && Math.floor(i / 320) > 140 && Math.floor(i / 320) < 160);
  assert.ok(text.length > 50, 'the Get Ready! shot has its white text');
  const until = Date.now() + PICTURE_PATIENCE_MS;
  while (Date.now() < until) {
    const canvas = await canvasPixels(page);
    if (text.every((i) => canvas.rgba[i * 4] !== 255 || canvas.rgba[i * 4 + 1] !== 255)) return;
    await page.waitForTimeout(20);
  }
  throw new Error('"Get Ready!" did not go');
}
