// The program coming in: a plinkvort.js cut off, refused or stalled leaves
// no black page, but a note that says what went wrong and a button that
// tries again, which then plays.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { pageDir, startBrowser, titleScreen, waitForPicture } from './support.mjs';
import { startPageServer } from './page_server.mjs';

let browser, server;
before(async () => {
  browser = await startBrowser();
  server = await startPageServer(pageDir);
});
after(async () => {
  await browser?.close();
  server?.stop();
});

const note = (page) => page.locator('#load-note');
const tryAgain = (page) => page.getByRole('button', { name: 'Try again' });

// A fresh page, loaded no further than its first answer: what plinkvort.js
// does to it comes after.
async function openLoading(clock = false) {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  if (clock) await page.clock.install();
  await page.goto(server.url, { waitUntil: 'commit' });
  return page;
}

// Served whole again, "Try again" plays the game.
async function triedAgain(page) {
  server.mend();
  await tryAgain(page).click();
  await page.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null);
  await waitForPicture(page, titleScreen(), 'the title screen, tried again');
  assert.equal(await note(page).isVisible(), false, 'the note has gone');
}

const CASES = [
  { what: 'sent cut off short', spoil: () => server.cut('plinkvort.js', 'short'), says: /arrived cut off or damaged/ },
  {
    what: 'broken off with the connection', spoil: () => server.cut('plinkvort.js', 'dropped'),
    says: /broke off on the way/,
  },
  { what: 'refused', spoil: () => server.refuse('plinkvort.js', 503), says: /the server refused plinkvort\.js \(503/ },
];

for (const { what, spoil, says } of CASES) {
  test(`a plinkvort.js ${what} is said, and tried again`, async () => {
    spoil();
    const page = await openLoading();
    // Its first words, and once the server was asked again, why.
    await note(page).filter({ hasText: says }).waitFor();
    assert.match(await note(page).textContent(), /^The game did not load: /);
    assert.ok(await tryAgain(page).isVisible(), 'Try again is offered');
    assert.equal(await page.locator('#sound-hint').isVisible(), false, 'no word of sound for a game not there');
    await triedAgain(page);
    await page.context().close();
  });
}

test('a plinkvort.js that stalls is said to, and the page plays once it comes', async () => {
  server.hold('plinkvort.js');
  const page = await openLoading(true);
  await server.held();
  assert.match(await note(page).textContent(), /^Loading the game/);
  // The page's own patience, run out at once.
  await page.clock.fastForward(20000);
  await tryAgain(page).waitFor();
  assert.match(await note(page).textContent(), /plinkvort\.js is coming in slowly, or has stalled/);
  server.release();
  await page.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null);
  assert.equal(await note(page).isVisible(), false, 'the note goes once the program runs');
  await page.context().close();
});
