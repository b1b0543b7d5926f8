// The page opened from the file system, as a double click on index.html
// opens it: the game runs there as it does served, without the service
// worker, which registers only on a server.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, test } from 'node:test';
import {
  headlessShots, openGame, pageDir, shotTimes, stablePicture, startBrowser, tap, titleScreen, waitForPicture,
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
