// The game on the web page, in Debian's chromium: each screen read back from
// the canvas and checked pixel by pixel against the headless runner's shots
// of the same screen.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chooseTitleItem, getReady, paused, titleAt, waitForServe } from './screens.mjs';
import {
  browserSession, canvasPixels, collectGarbage, coveringCanvas, headlessShots, openGame, paddleLeft, pictureDigests,
  shotTimes, shownInTurn, stablePicture, tap, tapUntil, titleScreen, waitForPicture,
} from './support.mjs';

const session = browserSession();

async function startGame(page) {
  await tap(page, 'Enter');
  await waitForPicture(page, getReady(), 'Get Ready! with the status bar');
}

test('the title screen shows as the headless runner draws it, from a sub-path', async () => {
  const page = await openGame(session.browser, session.url);
  assert.match(session.url, /\/games\/plinkvort\/$/);
  await waitForPicture(page, titleScreen(), 'the title screen');
  assert.deepEqual(page.errors, []);
});

test('Down and Enter open the options screen', async () => {
  const page = await openGame(session.browser, session.url);
  await waitForPicture(page, titleScreen(), 'the title screen');
  await chooseTitleItem(page, 1, 'the title with Options chosen');
  const options = stablePicture(headlessShots(['at 0.3', 'tap down', 'tap enter'], shotTimes(1.2, 3, 0.2)));
  await tapUntil(page, 'Enter', options, 'the options screen');
});

test('Enter starts a game: the status bar and "Get Ready!"', async () => {
  const page = await openGame(session.browser, session.url);
  await startGame(page);
});

// The pictures the page draws, each one the runner shows too, in the
// runner's order: the page shows the picture when the game waits, as the
// runner's shots see it, never one drawn on the way.
function assertShownInTurn(drawn, runner, what) {
  let at = 0;
  for (const [i, digest] of drawn.entries()) {
    const found = runner.indexOf(digest, at);
    assert.ok(found >= 0, `${what}: picture ${i + 1} of ${drawn.length} is one the runner does not show ` +
      `${runner.includes(digest) ? 'then' : 'at all'}`);
    at = found;
  }
}

// The title's menu runs two passes a clock tick, each stepping the outline's
// grey, and waits only after the second: the runner's shots show one grey a
// tick (the second pass's), and so must the page, no more pictures a second
// than the runner's changes.
test('at the title the page draws one picture a clock tick, each one the runner shows', async () => {
  const seconds = 3;
  const runner = shownInTurn(headlessShots([], shotTimes(0.5, 0.5 + seconds, 0.005)));
  const page = await openGame(session.browser, session.url);
  await waitForPicture(page, titleScreen(), 'the title screen');
  const drawn = await pictureDigests(page, 2000);
  const title = [...new Set(runner)];
  const strange = drawn.filter((digest) => !title.includes(digest)).length;
  assert.equal(strange, 0, `${strange} of the ${drawn.length} pictures drawn are none of the runner's`);
  const perSecond = (runner.length - 1) / seconds;
  assert.ok(drawn.length <= 2 * perSecond + 1,
    `${drawn.length} pictures in 2 s, the runner's outline changing ${perSecond.toFixed(1)} times a second`);
  assert.ok(drawn.length >= 10, `the outline pulses on the page (${drawn.length} pictures in 2 s)`);
  assert.deepEqual(page.errors, []);
});

// At speed 10 the game plays ten frames and then waits for the clock's tick:
// each picture the page shows is the runner's picture of that tick, ten
// frames on from the one before, never one of the frames between. The game
// played with no key from its serve is the same game whenever it started.
test('at speed 10 the page keeps the game\'s pace: ten frames a tick, each tick\'s picture the runner\'s', async () => {
  const toSpeed = ['at 0.3', 'tap down', 'tap enter', 'tap down', 'tap down', 'tap enter', 'at 2'];
  const runnerAt = (lines, from, to = from + 1.4) => stablePicture(headlessShots([...toSpeed, ...lines],
    shotTimes(from, to, 0.2)));
  const optionsAt = (downs) => stablePicture(headlessShots(toSpeed.slice(0, 3 + downs), shotTimes(1.6, 3, 0.2)));
  const held = ['press right', 'wait 2', 'release right', 'wait 0.3'];
  const adjusted = runnerAt(held, 4.5), back = runnerAt([...held, 'tap enter'], 5);
  const exitChosen = runnerAt([...held, 'tap enter', 'wait 0.3', 'tap down'], 5.5);
  const runner = shownInTurn(headlessShots([...toSpeed, ...held, 'tap enter', 'wait 0.3', 'tap down', 'tap enter',
    'at 7', 'tap enter'], shotTimes(7.5, 12, 0.01)));

  const page = await openGame(session.browser, session.url);
  await waitForPicture(page, titleScreen(), 'the title screen');
  await chooseTitleItem(page, 1, 'the title with Options chosen');
  await tap(page, 'Enter');
  await waitForPicture(page, optionsAt(0), 'the options screen');
  for (let downs = 1; downs <= 2; ++downs)
    await tapUntil(page, 'ArrowDown', optionsAt(downs), `the options screen, ${downs} down`);
  await tap(page, 'Enter');
  await page.waitForTimeout(400);
  await page.keyboard.down('ArrowRight');
  await page.waitForTimeout(2000);
  await page.keyboard.up('ArrowRight');
  await waitForPicture(page, adjusted, 'Speed: 10');
  // Each change of the speed is followed by a fifth of a second that reads
  // no key: Enter comes after the last one.
  await page.waitForTimeout(400);
  await tap(page, 'Enter');
  await waitForPicture(page, back, 'the options, Speed: 10 chosen');
  await tapUntil(page, 'ArrowDown', exitChosen, 'the options, Exit chosen');
  await tap(page, 'Enter');
  await waitForPicture(page, titleAt(0), 'the title again');
  await startGame(page);
  await waitForServe(page);
  const drawn = await pictureDigests(page, 1500);
  assert.ok(drawn.length >= 10, `the game plays on the page (${drawn.length} pictures in 1.5 s)`);
  assertShownInTurn(drawn, runner, 'at speed 10');
  assert.deepEqual(page.errors, []);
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
  await waitForPicture(page, titleScreen(), 'the title screen after quitting');
});

// Exit from the title: the text screen the game leaves, 80 x 25 blank cells,
// 640 x 200 pixels of the text mode's background colour.
async function exitToTextScreen(page) {
  await waitForPicture(page, titleScreen(), 'the title screen');
  await chooseTitleItem(page, 2, 'the title with Exit chosen');
  await tap(page, 'Enter');
  const blank = headlessShots([], [0.1])[0];
  const text = {
    width: 640, height: 200, palette: blank.palette,
    indices: new Uint8Array(640 * 200), pixels: [...Array(640 * 200).keys()],
  };
  await waitForPicture(page, text, 'the blank text screen');
  await page.waitForSelector('#play-again', { state: 'visible' });
}

test('Exit shows the text screen whole; Play again has the focus, and Enter or a click starts afresh', async () => {
  const page = await openGame(session.browser, session.url);
  await exitToTextScreen(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
  assert.deepEqual(await coveringCanvas(page), [], 'nothing of the page covers the text screen');
  await page.keyboard.press('Enter');
  await waitForPicture(page, titleScreen(), 'the title screen of a new run');
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.runsStarted), 2);
  await exitToTextScreen(page);
  await page.click('#play-again');
  await waitForPicture(page, titleScreen(), 'the title screen of a third run');
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.runsStarted), 3);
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
    await page.evaluate(() => { window.runRefs = []; });
    const restarts = 3;
    for (let i = 0; i < restarts; ++i) {
      await page.evaluate(() => window.runRefs.push(new WeakRef(window.plinkvort.run)));
      await exitToTextScreen(page);
      // Both ways of playing again: the button and Enter.
      if (i % 2) await page.keyboard.press('Enter');
      else await page.click('#play-again');
      await page.waitForFunction(
        (runs) => window.plinkvort.testHooks.runsStarted === runs && !!window.plinkvort.run.wasm, i + 2);
      await waitForPicture(page, titleScreen(), 'the title screen of a new run');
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
