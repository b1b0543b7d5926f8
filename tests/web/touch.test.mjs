// The touch buttons on a phone: found by their role and name, played by
// touch alone (each screen read back from the canvas against the headless
// runner's shots of it), and what reaches the game from fingers that hold,
// slide off, are cancelled or come two at a time.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { getReady, paused, titleAt, waitForServe } from './screens.mjs';
import {
  PICTURE_PATIENCE_MS, browserSession, canvasPixels, coveringCanvas, differences, headlessShots, openGame, PADDLE_ROW,
  paddleLeft, recordKeys, sentKeys, shotTimes, stablePicture, titleScreen, waitForPicture,
} from './support.mjs';
import {
  PHONE, TOUCH_BUTTONS, browserName, centreOf, fingersOn, touchButton, touchInit, touchTap, touchTapTo,
} from './touch_support.mjs';

const session = browserSession();

const RIGHT = 77 + 256, LEFT = 75 + 256, P = 25;

const openPhone = () => openGame(session.browser, session.url, touchInit, PHONE);

// The options screen with `downs` moves down from its first item.
const optionsAt = (downs) => stablePicture(headlessShots(
  ['at 0.3', 'tap down', 'tap enter', ...Array(downs).fill('tap down')], shotTimes(1.6, 3, 0.2)));

// A banner's own pixels, "*PAUSED*" or "Quit? Y/N": its face and shadow,
// drawn over whatever the ball and the paddle, steered, were doing.
const quitting = () => stablePicture(shotTimes(1.4, 2.4, 0.1).flatMap((at) =>
  headlessShots(['at 0.3', 'tap enter', `at ${at}`, 'tap q'], [at + 0.3, at + 0.8])));
function banner(shot) {
  const pixels = shot.pixels.filter((i) => {
    const x = i % shot.width, y = Math.floor(i / shot.width);
    return x >= 110 && x < 215 && y >= 140 && y < 170 && [1, 15].includes(shot.indices[i]);
  });
  return { ...shot, pixels };
}
const pausedBanner = () => banner(paused());

// A tap the game's own rules can pass over: the game reads the last key
// byte, and a page starved by a busy machine hands it keys pressed a tenth of
// a second apart at one poll (a held key's repeat over a tap, or a release
// and the next press). A player taps again; so does the test, at most twice
// more, and only while the picture has not come. `before` puts right what
// the lost tap left behind.
async function tapAgainUntil(page, fingers, name, expected, what, id, before = async () => {}) {
  for (let tries = 1; ; ++tries) {
    await touchTap(page, fingers, name, 100, id);
    try {
      await waitForPicture(page, expected, what, tries < 3 ? 10000 : undefined);
      return;
    } catch (error) {
      if (tries === 3) throw error;
      await before();
    }
  }
}

// A phone's page on the options screen, reached by touch alone.
async function optionsByTouch() {
  const page = await openPhone();
  const fingers = await fingersOn(page);
  await waitForPicture(page, titleScreen(), 'the title screen');
  await touchTapTo(page, fingers, 'Down', titleAt(1), 'the title with Options chosen');
  // Enter, held for 0.1 s, is seen at once; tapped again it would choose
  // the next screen's first item.
  await touchTap(page, fingers, 'Enter');
  await waitForPicture(page, optionsAt(0), 'the options screen');
  return { page, fingers };
}

async function startGameByTouch(page, fingers) {
  await touchTap(page, fingers, 'Enter');
  await waitForPicture(page, getReady(), 'Get Ready! with the status bar');
  await waitForServe(page);
}

test('the touch buttons, by role and name, on a phone; on a desktop only once touched or asked for', async () => {
  const page = await openPhone();
  for (const name of TOUCH_BUTTONS) {
    const button = touchButton(page, name);
    assert.equal(await button.count(), 1, name);
    assert.ok(await button.isVisible(), `${name} is shown`);
    assert.equal(await button.evaluate((element) => element.tagName + ' ' + element.type), 'BUTTON button', name);
    assert.equal(await button.evaluate((element) => getComputedStyle(element).touchAction), 'none', name);
  }
  assert.deepEqual(page.errors, []);

  const desktop = await openGame(session.browser, session.url);
  for (const name of TOUCH_BUTTONS) assert.equal(await touchButton(desktop, name).isVisible(), false, name);
  // A mouse click does not bring them; the first touch does.
  await desktop.mouse.click(480, 360);
  assert.equal(await touchButton(desktop, 'Right').isVisible(), false, 'shown after a mouse click');
  await desktop.evaluate(() => window.dispatchEvent(new PointerEvent('pointerdown', { pointerType: 'touch' })));
  for (const name of TOUCH_BUTTONS) assert.ok(await touchButton(desktop, name).isVisible(), `${name} after a touch`);

  // Asked for in the help panel, and kept for the next visit; turned off, gone.
  const asked = await openGame(session.browser, session.url);
  await asked.getByRole('button', { name: 'Help' }).click();
  await asked.getByLabel('Show the touch buttons').check();
  await asked.keyboard.press('Escape');
  assert.ok(await touchButton(asked, 'Left').isVisible(), 'shown when asked for');
  await asked.reload();
  await asked.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null);
  assert.ok(await touchButton(asked, 'Left').isVisible(), 'still asked for on the next visit');
  await asked.getByRole('button', { name: 'Help' }).click();
  await asked.getByLabel('Show the touch buttons').uncheck();
  await asked.keyboard.press('Escape');
  assert.equal(await touchButton(asked, 'Left').isVisible(), false, 'gone when turned off');
});

test('a journey by touch alone: Options and back, a game, the paddle held, paused while held, quit', async () => {
  // The runner's pictures first: the game must not play on while they are made.
  const [pausedPicture, quitPicture] = [pausedBanner(), banner(quitting())];
  const { page, fingers } = await optionsByTouch();
  for (let downs = 1; downs <= 3; ++downs)
    await touchTapTo(page, fingers, 'Down', optionsAt(downs), `the options screen, ${downs} down`);
  await touchTap(page, fingers, 'Enter');
  await waitForPicture(page, titleAt(0), 'the title again, Start Game chosen');

  await startGameByTouch(page, fingers);
  const start = await paddleLeft(page);
  assert.equal(start, 145, 'the paddle serves from the middle');
  // Once the ball is back off the paddle, on its way up to the bricks.
  await page.waitForTimeout(450);
  await fingers.down(1, await centreOf(page, 'Right'));
  await page.waitForTimeout(200);
  const moving = await paddleLeft(page);
  assert.ok(moving > start, `the paddle moves right while Right is held (${start} -> ${moving})`);
  await fingers.up(1);
  await page.waitForTimeout(60);
  const letGo = await paddleLeft(page);
  await page.waitForTimeout(250);
  const still = await paddleLeft(page);
  // The ball may be lost meanwhile: a new serve puts the paddle in the middle.
  assert.ok(still === letGo || still === start, `the paddle stops once Right is let go (${letGo} -> ${still})`);

  // Right held with one finger, Pause tapped with another.
  await fingers.down(1, await centreOf(page, 'Right'));
  await page.waitForTimeout(100);
  await tapAgainUntil(page, fingers, 'Pause', pausedPicture, 'the game paused', 2);
  const row = async () => (await canvasPixels(page)).rgba.subarray(PADDLE_ROW * 320 * 4, (PADDLE_ROW + 1) * 320 * 4);
  const pausedRow = Buffer.from(await row());
  await page.waitForTimeout(300);
  assert.ok(pausedRow.equals(await row()), 'the paddle stays where it is while paused, Right still held');
  await fingers.up(1);
  await page.waitForTimeout(100);

  // Unpaused, then Quit: with a ball lost in between, the lost ball's tune
  // and "Get Ready!" read no key, and the tap goes with it.
  await touchTap(page, fingers, 'Pause');
  await tapAgainUntil(page, fingers, 'Quit', quitPicture, 'the quit prompt', 1, async () => {
    if (differences(await canvasPixels(page), pausedPicture).count === 0) await touchTap(page, fingers, 'Pause');
  });
  await touchTap(page, fingers, 'Yes');
  await waitForPicture(page, titleScreen(), 'the title screen after quitting');
  assert.deepEqual(page.errors, []);
});

// The paddle's left edge once it has moved on from `from` the way `sign`
// says, or where it stands when the page gives up waiting: the game moves it
// 2 pixels a frame, whenever the machine lets the page run.
async function paddleMovedFrom(page, from, sign) {
  const until = Date.now() + PICTURE_PATIENCE_MS;
  for (;;) {
    const now = await paddleLeft(page);
    if (sign * (now - from) > 0 || Date.now() > until) return now;
    await page.waitForTimeout(20);
  }
}

// The first `count` keys that reached the game since the last look, waiting
// for them as long as a picture: a touch release comes once its press has
// lasted two clock ticks of the game's polls.
async function keysSent(page, count) {
  const until = Date.now() + PICTURE_PATIENCE_MS;
  const keys = [];
  while (keys.length < count && Date.now() <= until) {
    keys.push(...await sentKeys(page));
    await page.waitForTimeout(20);
  }
  return keys;
}

// The game steers by the key it read last: a thumb rolled from one paddle
// button onto the other, lifting the first, would leave the release of the
// first as that key, and the paddle would stand until the keyboard repeated
// the other half a second after its press. The one still held is pressed
// anew instead.
test('a thumb rolled from one paddle button to the other keeps the paddle moving, both ways', async () => {
  const page = await openPhone();
  const fingers = await fingersOn(page);
  await waitForPicture(page, titleScreen(), 'the title screen');
  await startGameByTouch(page, fingers);
  // Once the ball is back off the paddle, on its way up to the bricks.
  await page.waitForTimeout(450);
  await recordKeys(page);
  const key = { Left: LEFT, Right: RIGHT };
  for (const [from, to] of [['Left', 'Right'], ['Right', 'Left']]) {
    await fingers.down(1, await centreOf(page, from));
    await page.waitForTimeout(150);
    await fingers.down(2, await centreOf(page, to));
    await page.waitForTimeout(30);
    await fingers.up(1);
    const rolled = await paddleLeft(page);
    const after = await paddleMovedFrom(page, rolled, to === 'Right' ? 1 : -1);
    await fingers.up(2);
    assert.deepEqual(await keysSent(page, 6), [[key[from], true], [key[to], true], [key[from], false],
      [key[to], false], [key[to], true], [key[to], false]], `rolled from ${from} to ${to}: ${to} pressed anew`);
    assert.ok(to === 'Right' ? after > rolled : after < rolled,
      `the paddle moves on ${to.toLowerCase()} once ${from} is lifted (${rolled} -> ${after})`);
  }
  assert.deepEqual(page.errors, []);
});

// The options screen after its paddle keys were bound to Y (ending 2 s in),
// then to Y and N (3.2 s in), as the runner shows it with `downs` more moves
// down.
const BIND_LEFT = { ends: 2, lines: ['at 0.3', 'tap down', 'tap enter', 'at 1.0', 'tap enter', 'wait 0.3', 'press y',
  'wait 0.1', 'release y', 'wait 0.4'] };
const BIND_BOTH = { ends: 3.2, lines: [...BIND_LEFT.lines, 'tap down', 'tap enter', 'wait 0.3', 'press n',
  'wait 0.1', 'release n', 'wait 0.4'] };
const boundOptions = ({ ends, lines }, downs) => stablePicture(
  headlessShots([...lines, ...Array(downs).fill('tap down')], shotTimes(ends + downs * 0.2 + 0.3, ends + 2, 0.2)));

// Left and Right are the paddle's buttons whatever keys the options bind to
// it: bound by touch to Y and N (all a touch player can bind it to besides
// the arrows are P, Q, Y and N), they send those.
test('the paddle keys bound to Y and N by touch: Left and Right send those and still steer', async () => {
  const { page, fingers } = await optionsByTouch();
  const bind = async (answer) => {
    await touchTap(page, fingers, 'Enter');
    await page.waitForTimeout(300);
    await touchTap(page, fingers, answer);
    await page.waitForTimeout(400);
  };
  await bind('Yes');
  await touchTapTo(page, fingers, 'Down', boundOptions(BIND_LEFT, 1), 'Left Key: 21, Right Key chosen');
  await bind('No');
  await waitForPicture(page, boundOptions(BIND_BOTH, 0), 'Left Key: 21, Right Key: 49');
  for (let downs = 1; downs <= 2; ++downs)
    await touchTapTo(page, fingers, 'Down', boundOptions(BIND_BOTH, downs), `the options, ${downs} more down`);
  await touchTap(page, fingers, 'Enter');
  await waitForPicture(page, titleAt(0), 'the title again, Start Game chosen');
  await startGameByTouch(page, fingers);
  await page.waitForTimeout(450);
  await recordKeys(page);
  const Y = 21, N = 49;
  for (const [name, key] of [['Right', N], ['Left', Y]]) {
    const before = await paddleLeft(page);
    await fingers.down(1, await centreOf(page, name));
    await page.waitForTimeout(200);
    const moved = await paddleLeft(page);
    await fingers.up(1);
    await page.waitForTimeout(50);
    assert.deepEqual(await sentKeys(page), [[key, true], [key, false]], `${name} sends the key bound to it`);
    assert.ok(name === 'Right' ? moved > before : moved < before, `${name} steers (${before} -> ${moved})`);
  }
  assert.deepEqual(page.errors, []);
});

// A tap is one press, however short or long the finger: the host holds the
// key down through one whole clock tick of the game's polls and lets go at
// the next, before the menu reads it again, so a tap moves the menu exactly
// once and one the browser holds back around a touch is seen all the same.
// Each length is tried on a fresh page, whose first touch the browser holds
// back the most; had Down moved twice, Enter would end the program.
test('a tap of Down of any length up to a quarter second, then Enter, gives the exact Options screen', async () => {
  const options = optionsAt(0), optionChosen = titleAt(1);
  for (const hold of [30, 100, 180, 250]) {
    const page = await openPhone();
    const fingers = await fingersOn(page);
    await recordKeys(page);
    await waitForPicture(page, titleScreen(), 'the title screen');
    await touchTap(page, fingers, 'Down', hold);
    await waitForPicture(page, optionChosen, `the title with Options chosen after a ${hold} ms tap`);
    await touchTap(page, fingers, 'Enter', 30);
    await waitForPicture(page, options, `the options screen after a ${hold} ms tap of Down and Enter`);
    const DOWN = 80 + 256, ENTER = 28;
    assert.deepEqual(await sentKeys(page), [[DOWN, true], [DOWN, false], [ENTER, true], [ENTER, false]],
      `a ${hold} ms tap of Down: one press`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('30 ms taps on Enter start the game every time, the first touch of a fresh page too', async () => {
  const ready = getReady(), title = titleScreen(), quit = banner(quitting());
  for (let visit = 1; visit <= 4; ++visit) {
    const page = await openPhone();
    const fingers = await fingersOn(page);
    for (let game = 1; game <= 2; ++game) {
      await waitForPicture(page, title, 'the title screen');
      await touchTap(page, fingers, 'Enter', 30);
      await waitForPicture(page, ready, `Get Ready! after one 30 ms tap (visit ${visit}, game ${game})`);
      await waitForServe(page);
      await touchTap(page, fingers, 'Quit', 30);
      await waitForPicture(page, quit, 'the quit prompt after one 30 ms tap');
      await touchTap(page, fingers, 'Yes', 30);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

// A finger held on Down steps on as a key held: one move at once, more once
// it has stayed half a second. From Start Game it reaches Exit and stays.
test('Down held a second steps on through the title\'s menu', async () => {
  const page = await openPhone();
  const fingers = await fingersOn(page);
  await recordKeys(page);
  await waitForPicture(page, titleScreen(), 'the title screen');
  await touchTap(page, fingers, 'Down', 1000);
  await waitForPicture(page, titleAt(2), 'the title with Exit chosen');
  const DOWN = 80 + 256;
  assert.deepEqual(await sentKeys(page), [[DOWN, true], [DOWN, false], [DOWN, true], [DOWN, false]],
    'one press, then held from half a second');
  assert.deepEqual(page.errors, []);
});

// The options' speed, changed with the paddle's buttons: held as long as the
// finger, so a tap changes it by one (a second change would take a fifth of
// a second held) and a finger held runs it on to the end.
const speedOptions = (change) => stablePicture(headlessShots(
  ['at 0.3', 'tap down', 'tap enter', 'tap down', 'tap down', 'tap enter', 'at 2', ...change],
  shotTimes(5.5, 6.5, 0.1)));
test('on the options\' speed a tap of Right raises it by one, and Left held brings it down to 1', async () => {
  const { page, fingers } = await optionsByTouch();
  for (let downs = 1; downs <= 2; ++downs)
    await touchTapTo(page, fingers, 'Down', optionsAt(downs), `the options screen, ${downs} down`);
  await touchTap(page, fingers, 'Enter', 30);
  await page.waitForTimeout(400);
  await touchTap(page, fingers, 'Right', 60);
  await waitForPicture(page, speedOptions(['tap right']), 'Speed: 5 after one tap of Right');
  await page.waitForTimeout(500);
  assert.equal(differences(await canvasPixels(page), speedOptions(['tap right'])).count, 0, 'still Speed: 5');
  await touchTap(page, fingers, 'Left', 3000);
  await waitForPicture(page, speedOptions(['press left', 'wait 3', 'release left']), 'Speed: 1 after Left held');
  assert.deepEqual(page.errors, []);
});

test('two fingers on one button, or a key and a finger, hold the key once', async () => {
  const page = await openPhone();
  await recordKeys(page);
  const fingers = await fingersOn(page);
  const right = await centreOf(page, 'Right');
  await fingers.down(1, right);
  await fingers.down(2, { x: right.x + 20, y: right.y + 10 });
  await fingers.up(1);
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), [[RIGHT, true]], 'one press, held by the second finger');
  await fingers.up(2);
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), [[RIGHT, false]]);

  await page.keyboard.down('ArrowRight');
  await fingers.down(1, right);
  await page.keyboard.up('ArrowRight');
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), [[RIGHT, true]], 'the keyboard let go, the finger holds on');
  await fingers.up(1);
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), [[RIGHT, false]]);
});

test('a cancelled touch lets go, a finger sliding off lets go, and one sliding onto a button presses it', async () => {
  const page = await openPhone();
  await recordKeys(page);
  const fingers = await fingersOn(page);
  const right = await centreOf(page, 'Right');
  const left = await centreOf(page, 'Left');
  const pause = await centreOf(page, 'Pause');
  await fingers.down(1, right);
  await page.waitForTimeout(50);
  await fingers.cancel();
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), [[RIGHT, true], [RIGHT, false]], 'cancelled');
  assert.equal(await touchButton(page, 'Right').evaluate((element) => element.classList.contains('down')), false);

  // Off the button onto the black above the buttons, then back onto it.
  await fingers.down(1, pause);
  const above = { x: pause.x, y: pause.y - 80 };
  for (let step = 1; step <= 4; ++step) await fingers.move(1, { x: pause.x, y: pause.y - step * 20 });
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), [[P, true], [P, false]], 'slid off');
  await fingers.up(1);
  assert.ok(await page.evaluate(({ x, y }) => !document.elementFromPoint(x, y).closest('button'), above),
    'the finger ended off every button');

  // From Right across to Left without lifting.
  await fingers.down(1, right);
  for (let step = 1; step <= 5; ++step)
    await fingers.move(1, { x: right.x + (left.x - right.x) * step / 5, y: right.y });
  await fingers.up(1);
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), [[RIGHT, true], [RIGHT, false], [LEFT, true], [LEFT, false]], 'slid over');
});

// The host's rule for quick taps: both the press and the release reach its
// queue, and its poll hands the keyboard the press alone, so the game's next
// read can see it.
test('a tap shorter than a poll still reaches the game: Pause down and up in one turn', async () => {
  const page = await openPhone();
  await recordKeys(page);
  await touchButton(page, 'Pause').evaluate((button) => {
    const init = { pointerId: 9, pointerType: 'touch', buttons: 1, bubbles: true, cancelable: true };
    button.dispatchEvent(new PointerEvent('pointerdown', init));
    button.dispatchEvent(new PointerEvent('pointerup', { ...init, buttons: 0 }));
  });
  assert.deepEqual(await sentKeys(page), [[P, true], [P, false]]);
});

test('the page going away lets go of a button held down; its finger lifting later sends nothing', async () => {
  const page = await openPhone();
  await recordKeys(page);
  const fingers = await fingersOn(page);
  await fingers.down(1, await centreOf(page, 'Left'));
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  assert.deepEqual(await sentKeys(page), [[LEFT, true], [LEFT, false]]);
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await fingers.up(1);
  await page.waitForTimeout(50);
  assert.deepEqual(await sentKeys(page), []);
  assert.equal(await touchButton(page, 'Left').evaluate((element) => element.classList.contains('down')), false);
});

test('after Exit by touch the text screen stays whole, and Enter or Play again, tapped, starts afresh', async () => {
  const page = await openPhone();
  const fingers = await fingersOn(page);
  const exit = async () => {
    await waitForPicture(page, titleScreen(), 'the title screen');
    await touchTapTo(page, fingers, 'Down', titleAt(1), 'the title with Options chosen');
    await touchTapTo(page, fingers, 'Down', titleAt(2), 'the title with Exit chosen');
    await touchTap(page, fingers, 'Enter');
    await page.waitForSelector('#play-again', { state: 'visible' });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'play-again');
    assert.deepEqual(await coveringCanvas(page), [], 'nothing of the page covers the text screen');
    assert.equal((await canvasPixels(page)).width, 640, 'the text screen is on the canvas');
  };
  await exit();
  await touchTap(page, fingers, 'Enter');
  await waitForPicture(page, titleScreen(), 'the title screen of a new run');
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.runsStarted), 2);
  await exit();
  // Firefox makes no click of a tap the test sends it.
  const again = page.getByRole('button', { name: 'Play again' });
  await (browserName === 'firefox' ? again.click() : again.tap());
  await waitForPicture(page, titleScreen(), 'the title screen of a third run');
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.runsStarted), 3);
});
