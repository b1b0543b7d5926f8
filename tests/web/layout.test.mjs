// The page's layout on a phone held upright and sideways and on a tablet
// sideways, with the safe areas of a notched screen: the picture at 4:3 and
// as large as fits, nothing over it, every button and note inside the
// viewport and the safe area; the page re-laid when it turns, without
// restarting the game; and a finger swiping, pinching or pressing long on it
// never scrolls, zooms, selects or opens a menu.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chooseTitleItem } from './screens.mjs';
import {
  browserSession, coveringCanvas, openGame, tap, titleScreen, waitForPicture,
} from './support.mjs';
import {
  PHONE, PHONE_LANDSCAPE, SMALLEST_PHONE, SMALLEST_PHONE_LANDSCAPE, SMALL_PHONE, SMALL_PHONE_LANDSCAPE,
  TABLET_LANDSCAPE, TOUCH_BUTTONS, browserName, centreOf, fingersOn, touchInit,
} from './touch_support.mjs';

const session = browserSession();

// The safe area's insets, in CSS pixels: chromium is told them as a notched
// phone's screen would; firefox, which has no such override, is given them
// where the page reads them.
async function setInsets(page, insets) {
  if (browserName !== 'firefox') {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  } else {
    await page.evaluate((insets) => {
      for (const side of ['top', 'right', 'bottom', 'left'])
        document.documentElement.style.setProperty(`--safe-${side}`, `${insets[side] || 0}px`);
    }, insets);
  }
  await page.waitForTimeout(50);
}

async function measure(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left, top, right, bottom, width, height };
    };
    const shown = [...document.querySelectorAll('button, .note')].filter((element) => element.checkVisibility());
    return {
      width: window.innerWidth, height: window.innerHeight,
      picture: box(document.getElementById('screen')),
      shown: shown.map((element) => ({
        name: element.getAttribute('aria-label') || element.textContent.trim() || element.id, ...box(element),
      })),
    };
  });
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Every rule of both layouts, for the page as it is now.
async function checkLayout(page, insets, what) {
  const { width, height, picture, shown } = await measure(page);
  const safe = {
    left: insets.left || 0, top: insets.top || 0,
    right: width - (insets.right || 0), bottom: height - (insets.bottom || 0),
  };
  const inside = (box) => box.left >= safe.left - 0.5 && box.top >= safe.top - 0.5 &&
    box.right <= safe.right + 0.5 && box.bottom <= safe.bottom + 0.5;
  assert.ok(Math.abs(picture.width * 3 - picture.height * 4) < 1,
    `${what}: the picture is ${picture.width} x ${picture.height}, not 4:3`);
  assert.ok(inside(picture), `${what}: the picture lies inside the safe area`);
  assert.deepEqual(await coveringCanvas(page), [], `${what}: nothing covers the picture`);
  for (const box of shown) assert.ok(inside(box), `${what}: ${box.name} lies inside the viewport's safe area`);
  const buttons = shown.filter((box) => TOUCH_BUTTONS.includes(box.name));
  assert.deepEqual(buttons.map((box) => box.name).sort(), [...TOUCH_BUTTONS].sort(), `${what}: every touch button`);
  for (const [i, a] of buttons.entries()) {
    assert.ok(a.width >= 44 && a.height >= 44, `${what}: ${a.name}, ${a.width} x ${a.height}, is too small`);
    for (const b of buttons.slice(i + 1)) assert.ok(!overlap(a, b), `${what}: ${a.name} and ${b.name} overlap`);
  }
  const named = (name) => buttons.find((box) => box.name === name);
  const left = named('Left'), right = named('Right');
  const area = (box) => box.width * box.height;
  for (const box of buttons)
    assert.ok(area(left) >= area(box) * 0.98 && area(right) >= area(box) * 0.98,
      `${what}: Left and Right are the largest, not ${box.name} (${box.width} x ${box.height})`);
  // Left and Right at the bottom corners, within a thumb's reach.
  assert.ok(left.left - safe.left < 16 && safe.bottom - left.bottom < 16, `${what}: Left at the bottom left`);
  assert.ok(safe.right - right.right < 16 && safe.bottom - right.bottom < 16, `${what}: Right at the bottom right`);
  if (height > width) {
    assert.ok(Math.abs(picture.top - safe.top) < 0.5, `${what}: the picture at the top`);
    assert.ok(Math.abs(picture.width - (safe.right - safe.left)) < 0.5, `${what}: the picture full width`);
    for (const box of buttons) assert.ok(box.top >= picture.bottom, `${what}: ${box.name} below the picture`);
  } else {
    for (const box of buttons)
      assert.ok(box.right <= picture.left || box.left >= picture.right, `${what}: ${box.name} beside the picture`);
    // As large as fits: the buttons' columns come up to the picture's sides,
    // or it takes the whole height.
    const leftEdge = Math.max(...buttons.filter((box) => box.right <= picture.left).map((box) => box.right));
    const rightEdge = Math.min(...buttons.filter((box) => box.left >= picture.right).map((box) => box.left));
    const fillsHeight = picture.height >= safe.bottom - safe.top - 60;
    assert.ok(fillsHeight || (picture.left - leftEdge < 12 && rightEdge - picture.right < 12),
      `${what}: the picture is as large as fits (${picture.width} x ${picture.height})`);
  }
}

const CASES = [
  { what: 'a phone upright', device: PHONE, insets: { top: 47, bottom: 34 } },
  { what: 'a phone sideways', device: PHONE_LANDSCAPE, insets: { left: 47, right: 47, bottom: 21 } },
  { what: 'a small phone upright', device: SMALL_PHONE, insets: { top: 24 } },
  { what: 'a small phone sideways', device: SMALL_PHONE_LANDSCAPE, insets: { left: 24 } },
  { what: 'the smallest phone upright', device: SMALLEST_PHONE, insets: { top: 20 } },
  { what: 'the smallest phone sideways', device: SMALLEST_PHONE_LANDSCAPE, insets: {} },
  { what: 'a tablet sideways', device: TABLET_LANDSCAPE, insets: { top: 24, bottom: 20 } },
];

for (const { what, device, insets } of CASES) {
  test(`the layout on ${what}, with and without the safe area's insets`, async () => {
    const page = await openGame(session.browser, session.url, touchInit, device);
    await checkLayout(page, {}, what);
    await setInsets(page, insets);
    await checkLayout(page, insets, `${what} with insets`);
    await waitForPicture(page, titleScreen(), 'the title screen');
    assert.deepEqual(page.errors, []);
  });
}

// Everything a finger can hit that is shown: buttons, labels (with the box
// they check), the help's fold, links and fields outside a label.
const targets = (page) => page.evaluate(() => [...document.querySelectorAll(
  'button, label, summary, a[href], input, select, textarea')]
  .filter((element) => element.checkVisibility() && !(element.matches('input') && element.closest('label')))
  .map((element) => {
    const { width, height } = element.getBoundingClientRect();
    return { name: element.id || element.getAttribute('aria-label') || element.textContent.trim(), width, height };
  }));

async function checkTargets(page, what) {
  const shown = await targets(page);
  assert.ok(shown.length > 0, `${what}: targets shown`);
  const small = shown.filter(({ width, height }) => width < 44 || height < 44)
    .map(({ name, width, height }) => `${name} (${width.toFixed(1)} x ${height.toFixed(1)})`);
  assert.deepEqual(small, [], `${what}: every target at least 44 x 44`);
}

// The game left by Exit, the keys sent in the page.
async function exitGame(page) {
  await waitForPicture(page, titleScreen(), 'the title screen');
  await chooseTitleItem(page, 2, 'the title with Exit chosen');
  await tap(page, 'Enter');
  await page.waitForSelector('#play-again', { state: 'visible' });
}

for (const { what, device } of CASES) {
  test(`every target a thumb can hit on ${what} is at least 44 x 44, and Save replay is offered after Exit`,
    async () => {
      // Opened on a damaged link: its note has a close button too.
      const page = await openGame(session.browser, session.url + '#replay=%25', touchInit, device);
      assert.ok(await page.locator('#replay-note').isVisible(), 'the note of the link refused');
      await checkTargets(page, `${what}, at the title with the first visit's hint and a note`);
      await page.getByRole('button', { name: 'Close', exact: true }).first().click();
      await page.getByRole('button', { name: 'Help' }).click();
      await checkTargets(page, `${what}, the help panel open`);
      await page.locator('#help-keys > summary').click();
      await checkTargets(page, `${what}, the help panel with the keys unfolded`);
      await page.keyboard.press('Escape');
      await exitGame(page);
      assert.ok(await page.getByRole('button', { name: 'Save replay' }).isVisible(), 'Save replay after Exit');
      await checkTargets(page, `${what}, after Exit`);
      await checkLayout(page, {}, `${what}, after Exit`);
      assert.deepEqual(page.errors, []);
    });
}

// On a desktop the notes (the first visit's hint, the sound hint) sit in a
// strip below the picture while they show, at any size of window.
for (const [width, height] of [[1280, 900], [800, 600], [960, 720], [1600, 900]]) {
  test(`on a ${width} x ${height} desktop window no note covers the picture`, async () => {
    const page = await openGame(session.browser, session.url, undefined, { viewport: { width, height } });
    assert.ok(await page.locator('#first-hint').isVisible() && await page.locator('#sound-hint').isVisible(),
      'the first visit\'s hint and the sound hint show');
    const notes = (await coveringCanvas(page)).filter((name) => !['Help', 'Full screen'].includes(name));
    assert.deepEqual(notes, [], 'nothing but the corner buttons over the picture');
    const picture = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    assert.ok(Math.abs(picture.width * 3 - picture.height * 4) < 1, 'the picture stays 4:3');
    assert.ok(picture.height >= height - 64, `the picture keeps the height but a strip (${picture.height})`);
  });
}

test('turned sideways and back, the page lays itself out anew and the game runs on', async () => {
  const page = await openGame(session.browser, session.url, touchInit, PHONE);
  await waitForPicture(page, titleScreen(), 'the title screen');
  const frames = await page.evaluate(() => window.plinkvort.testHooks.framesDrawn);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(100);
  await checkLayout(page, {}, 'turned sideways');
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(100);
  await checkLayout(page, {}, 'turned upright again');
  await waitForPicture(page, titleScreen(), 'the title screen, still');
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.runsStarted), 1, 'the same run');
  assert.ok(await page.evaluate(() => window.plinkvort.testHooks.framesDrawn) > frames, 'the game drew on');
});

test('swipes and long presses neither scroll, select nor open a menu, and pinches cannot zoom', async (t) => {
  if (browserName === 'firefox') {
    t.skip('firefox has no touch input for a test to drive');
    return;
  }
  const page = await openGame(session.browser, session.url, touchInit, PHONE);
  const fingers = await fingersOn(page);
  await page.evaluate(() => {
    window.menus = [];
    document.addEventListener('contextmenu', (event) => window.menus.push(event.defaultPrevented));
  });
  const still = async (what) => assert.deepEqual(await page.evaluate(() => [
    window.scrollX, window.scrollY, document.scrollingElement.scrollTop, window.visualViewport.scale,
    window.visualViewport.offsetLeft, window.visualViewport.offsetTop, window.getSelection().toString(),
  ]), [0, 0, 0, 1, 0, 0, ''], what);
  const picture = { x: 195, y: 150 };
  for (const [from, dx, dy] of [[picture, 0, -300], [picture, 0, 300], [picture, -200, 0],
    [await centreOf(page, 'Pause'), 0, -400], [await centreOf(page, 'Left'), 250, 0]]) {
    await fingers.down(1, from);
    for (let step = 1; step <= 10; ++step)
      await fingers.move(1, { x: from.x + dx * step / 10, y: from.y + dy * step / 10 });
    await fingers.up(1);
    await page.waitForTimeout(100);
    await still(`after a swipe from (${from.x}, ${from.y}) by (${dx}, ${dy})`);
  }
  // What keeps a pinch from zooming (headless chromium zooms on no pinch
  // of the DevTools protocol, so that cannot be tried here): no touch action
  // of the browser's own on the page, all of which lies in its body; the help
  // panel, a scroll container, pans on its own.
  assert.deepEqual(await page.evaluate(() => [document.documentElement, document.body]
    .map((element) => getComputedStyle(element).touchAction)), ['none', 'none'], 'touch-action');
  for (const at of [picture, await centreOf(page, 'Enter'), { x: 195, y: 320 }]) {
    await fingers.down(1, at);
    await page.waitForTimeout(1200);
    await fingers.up(1);
    await page.waitForTimeout(100);
    await still(`after a long press at (${at.x}, ${at.y})`);
  }
  assert.ok((await page.evaluate(() => window.menus)).every((prevented) => prevented), 'no menu opens');
});
