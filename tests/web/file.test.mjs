// The page opened from the file system, as a double click on index.html
// opens it: the game runs there as it does served, without the service
// worker, which registers only on a server; and so does the player's page,
// which has no test hooks.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, test } from 'node:test';
import {
  headlessShots, openGame, pageDir, playersPageDir, shotTimes, stablePicture, startBrowser, tap, titleScreen,
  waitForPicture,
} from './support.mjs';

const browser = await startBrowser();
after(() => browser.close());

test('opened from a file, the page draws the title and plays', async () => {
  const url = pathToFileURL(join(pageDir, 'index.html')).href;
  const page = await openGame(browser, url);
  await waitForPicture(page, titleScreen(), 'the title screen from a file');
  await tap(page, 'Enter');
  const getReady = stablePicture(headlessShots(['at 0.3', 'tap enter'], shotTimes(0.6, 1.3, 0.1)));
  await waitForPicture(page, getReady, 'Get Ready! from a file');
  assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
  assert.equal(await page.evaluate(() => document.getElementById('away').hidden), true, 'no failure is shown');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the player\'s page, opened from a file, has no test hooks and plays all the same', async () => {
  const script = readFileSync(join(playersPageDir, 'plinkvort.js'), 'utf8');
  // What the hooks keep, and where the tests find them.
  for (const hook of ['keyListeners', 'window.plinkvort'])
    assert.equal(script.includes(hook), false, `the player's plinkvort.js has no ${hook}`);
  assert.ok(readFileSync(join(pageDir, 'plinkvort.js'), 'utf8').includes('keyListeners'), 'the tests\' page has');
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(join(playersPageDir, 'index.html')).href);
  await waitForPicture(page, titleScreen(), 'the title screen of the player\'s page');
  assert.equal(await page.evaluate(() => typeof window.plinkvort), 'undefined');
  await tap(page, 'Enter');
  const getReady = stablePicture(headlessShots(['at 0.3', 'tap enter'], shotTimes(0.6, 1.3, 0.1)));
  await waitForPicture(page, getReady, 'Get Ready! on the player\'s page');
  assert.deepEqual(errors, []);
  await context.close();
});
