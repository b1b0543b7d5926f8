// The page explains itself: the help panel shows the README's key table
// row for row and holds the game still while it is open; a first visit shows
// a one-line hint until the first key.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import {
  browserSession, canvasPixels, openGame, recordKeys, sentKeys, titleScreen, waitForPicture,
} from './support.mjs';
import { PHONE, TOUCH_BUTTONS, fingersOn, touchInit, touchTap } from './touch_support.mjs';

const session = browserSession();

// The README's key table, read here on its own: the rows between its header
// and the first line that is not a row.
function readmeKeyTable() {
  const lines = readFileSync(new URL('../../README.md', import.meta.url), 'utf8').split('\n');
  const start = lines.findIndex((line) => /^\| key \| game controller \| touch button \| what it does \|$/.test(line));
  assert.ok(start >= 0, 'the README has its key table');
  const rows = [];
  for (let at = start + 2; lines[at].startsWith('|'); ++at)
    rows.push(lines[at].split('|').slice(1, -1).map((cell) => cell.trim()));
  return rows;
}

const helpButton = (page) => page.getByRole('button', { name: 'Help' });
const panel = (page) => page.getByRole('dialog', { name: 'How to play' });

test('the help panel shows the README\'s key table row for row, its touch buttons those of the page', async () => {
  const page = await openGame(session.browser, session.url);
  await helpButton(page).click();
  assert.ok(await panel(page).isVisible(), 'the panel opens');
  const shown = await panel(page).locator('#help-keys tbody tr').evaluateAll(
    (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
  const readme = readmeKeyTable();
  assert.deepEqual(shown, readme);
  const headers = await panel(page).locator('#help-keys th').allTextContents();
  assert.deepEqual(headers, ['key', 'game controller', 'touch button', 'what it does']);
  // Every touch button it names is one, and names one.
  const named = readme.flatMap((row) => row[2].split(', ').filter(Boolean));
  assert.deepEqual([...named].sort(), [...TOUCH_BUTTONS].sort());
  assert.deepEqual(page.errors, []);
});

test('on a phone the panel shows the touch buttons first, their settings and the replays in view', async () => {
  const page = await openGame(session.browser, session.url, touchInit, PHONE);
  await helpButton(page).click();
  const shown = await panel(page).locator('#help-touch tbody tr').evaluateAll(
    (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
  assert.deepEqual(shown, readmeKeyTable().filter((row) => row[2]).map((row) => [row[2], row[3]]));
  // Without scrolling the panel; the keys' table folded after them.
  const inView = await page.evaluate(() => {
    const box = document.getElementById('help').getBoundingClientRect();
    const bottom = Math.min(box.bottom, window.innerHeight);
    // The vibration's setting shows only where the browser can vibrate.
    return Object.fromEntries(['touch-setting', 'vibrate-setting', 'save-replay', 'copy-link', 'watch-replay']
      .map((id) => document.getElementById(id)).filter((element) => element.checkVisibility()).map((element) => {
        const { top, bottom: end } = element.getBoundingClientRect();
        return [element.id, top >= box.top && end <= bottom];
      }));
  });
  assert.deepEqual(Object.values(inView).filter((seen) => !seen), [], `in view: ${JSON.stringify(inView)}`);
  assert.equal(await page.locator('#help-keys').evaluate((details) => details.open), false, 'the keys folded');
  assert.ok(await page.evaluate(() => document.getElementById('replays').compareDocumentPosition(
    document.getElementById('help-keys')) & Node.DOCUMENT_POSITION_FOLLOWING), 'the keys after the replays');
  assert.deepEqual(page.errors, []);
});

test('while the panel is open the game stands still and takes no keys; Escape, ? and its button close it', async () => {
  const page = await openGame(session.browser, session.url);
  await waitForPicture(page, titleScreen(), 'the title screen');
  await recordKeys(page);
  const hooks = () => page.evaluate(() => ({
    frames: window.plinkvort.testHooks.framesDrawn, suspended: window.plinkvort.run.suspended(),
  }));
  // Its outline pulses once a clock tick while the title runs.
  const running = (await hooks()).frames;
  await page.waitForTimeout(300);
  assert.ok((await hooks()).frames > running, 'the title runs');

  const closers = [
    ['Escape', () => page.keyboard.press('Escape')],
    ['?', () => page.keyboard.press('Shift+Slash')],
    ['its close button', () => panel(page).getByRole('button', { name: 'Close' }).click()],
  ];
  for (const [how, close] of closers) {
    await (how === '?' ? page.keyboard.press('Shift+Slash') : helpButton(page).click());
    assert.ok(await panel(page).isVisible(), `the panel opens, to be closed by ${how}`);
    await page.waitForTimeout(100);
    const opened = await hooks();
    assert.equal(opened.suspended, true, 'the game is suspended');
    const picture = await canvasPixels(page);
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(600);
    assert.equal((await hooks()).frames, opened.frames, 'no picture drawn while the panel is open');
    assert.ok((await canvasPixels(page)).rgba.equals(picture.rgba), 'the picture stands still');
    await close();
    await page.waitForTimeout(300);
    assert.equal(await panel(page).isVisible(), false, `${how} closes the panel`);
    const closed = await hooks();
    assert.equal(closed.suspended, false, 'the game carries on');
    assert.ok(closed.frames > opened.frames, 'the title runs again');
    // The keys typed into the panel never reached the game: the shift of "?"
    // at most, let go when the panel took the page.
    const keys = (await sentKeys(page)).filter(([key]) => key !== 42 && key !== 54);
    assert.deepEqual(keys, [], `no key reached the game (${how})`);
  }
  await waitForPicture(page, titleScreen(), 'the title screen, Start Game still chosen');
});

test('a first visit shows the keys in one line until the first key; the next visit does without', async () => {
  const page = await openGame(session.browser, session.url);
  const hint = page.locator('#first-hint');
  assert.ok(await hint.isVisible());
  assert.equal(await hint.textContent(), 'Arrows, Enter, P, Q \u2014 ? for help');
  await page.keyboard.press('ArrowDown');
  assert.equal(await hint.isVisible(), false, 'gone at the first key');
  await page.reload();
  await page.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null);
  assert.equal(await hint.isVisible(), false, 'not shown on the next visit');

  const phone = await openGame(session.browser, session.url, touchInit, PHONE);
  const touchHint = phone.locator('#first-hint');
  assert.equal(await touchHint.textContent(), 'Tap the buttons to play \u2014 ? for help');
  assert.ok(await touchHint.isVisible());
  assert.equal(await phone.locator('#sound-hint').textContent(), 'Tap for sound', 'a phone has no keys to press');
  await touchTap(phone, await fingersOn(phone), 'Down');
  assert.equal(await touchHint.isVisible(), false, 'gone at the first touch button');
});
