// What the browser tests share: the page served on 127.0.0.1 under a
// sub-path, Debian's chromium driven by playwright-core, the headless runner's
// shots of the same screens, and the canvas read back pixel by pixel.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { chromium, firefox } from 'playwright-core';
import { readIndexedPng } from './indexed_png.mjs';

const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
// The tests' page: the player's, with the test hooks (web/main_test.js).
export const pageDir = process.env.PLINKVORT_WEB_DIR || join(repo, 'build-web', 'test-page');
// The player's page, which has none.
export const playersPageDir = join(repo, 'build-web', 'page');
const headless = process.env.PLINKVORT_HEADLESS;
// PLINKVORT_BROWSER=firefox runs the tests in Debian's firefox-esr instead,
// driven over WebDriver BiDi.
export const browserName = process.env.PLINKVORT_BROWSER || 'chromium';

// The static server, serving the page (or another folder) from a sub-path as
// a player's host might.
export async function startServer(dir = pageDir) {
  const server = spawn(process.execPath, [join(repo, 'tools/serve-web.mjs'), dir, '--prefix', '/games/plinkvort/'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: server.stdout });
  const url = await new Promise((ok, fail) => {
    lines.once('line', ok);
    server.once('exit', (code) => fail(new Error(`the page server ended with status ${code}`)));
  });
  return { url, stop: () => server.kill() };
}

// The server and a browser for one test file, started before its tests and
// stopped after them: `session.url`, `session.browser`.
export function browserSession() {
  const session = {};
  before(async () => {
    session.server = await startServer();
    session.url = session.server.url;
    session.browser = await startBrowser();
  });
  after(async () => {
    await session.browser?.close();
    session.server?.stop();
  });
  return session;
}

// The browser; `chromiumOptions` add to Chromium's launch options (the
// measurements' own display, sound server and flags).
export async function startBrowser(chromiumOptions = {}) {
  if (browserName === 'firefox')
    return firefox.launch({ channel: 'moz-firefox', executablePath: '/usr/bin/firefox-esr' });
  if (browserName !== 'chromium') throw new Error(`PLINKVORT_BROWSER is chromium or firefox, not ${browserName}`);
  const args = ['--no-sandbox', ...(chromiumOptions.args ?? [])];
  return chromium.launch({ executablePath: '/usr/bin/chromium', ...chromiumOptions, args });
}

// A full garbage collection in the page, through the DevTools protocol
// (Chromium only: null elsewhere).
export const collectGarbage = browserName !== 'chromium' ? null : async (page) => {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.detach();
};

// A fresh page with the game loaded and its first picture shown. `init` runs
// in the page before any of its scripts; `device` sets up the browser's
// context (its viewport, touch; a desktop window of 960 x 720 by default).
export async function openGame(browser, url, init, device = {}) {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 }, ...device });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  if (init) await page.addInitScript(init);
  await page.goto(url);
  await page.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null, null,
    { timeout: 10000 });
  page.errors = errors;
  return page;
}

// A key held for 0.1 s, then 0.1 s to let go, as the headless runner's `tap`.
// The events are sent from inside the page, timed by the page's own clock
// (the one the game reads): driven from outside, the hold would stretch by
// the round trips, and the menus move once more for a key held past 0.11 s.
// `code` is the key's position (KeyboardEvent.code); letters give their label.
export async function tap(page, code, hold = 100) {
  await page.evaluate(([code, hold]) => new Promise((done) => {
    const letter = /^Key([A-Z])$/.exec(code);
    const init = { code, key: letter ? letter[1].toLowerCase() : code, bubbles: true, cancelable: true };
    window.dispatchEvent(new KeyboardEvent('keydown', init));
    setTimeout(() => {
      window.dispatchEvent(new KeyboardEvent('keyup', init));
      setTimeout(done, 100);
    }, hold);
  }), [code, hold]);
}

// The menus read a held key again once they have moved (after 55 to 110 ms,
// by the clock's ticks), so no length of tap is sure to move them exactly
// once. Short taps, which can move them at most once, are sent until the
// picture shows `expected`; a move is drawn only after that wait, so each
// tap is given time to show.
export async function tapUntil(page, code, expected, what) {
  for (let attempt = 0; attempt < 8; ++attempt) {
    await tap(page, code, 40);
    await page.waitForTimeout(150);
    if (differences(await canvasPixels(page), expected).count === 0) return;
  }
  await waitForPicture(page, expected, what, 1000);
}

// Shots of the headless runner at the given times after the script's lines;
// `args` go before the script (--levels FILE).
export function headlessShots(lines, times, args = []) {
  if (!headless) throw new Error('PLINKVORT_HEADLESS must name the headless runner');
  const work = mkdtempSync(join(tmpdir(), 'plinkvort-web-'));
  try {
    const script = [...lines];
    times.forEach((t, i) => script.push(`at ${t}`, `shot ${join(work, `${i}.png`)}`));
    script.push('end');
    writeFileSync(join(work, 'script'), script.join('\n') + '\n');
    const run = spawnSync(headless, [...args, join(work, 'script')], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`the headless run failed: ${run.stderr}`);
    return times.map((_, i) => readIndexedPng(join(work, `${i}.png`)));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

export const shotTimes = (from, to, step) =>
  Array.from({ length: Math.round((to - from) / step) + 1 }, (_, i) => +(from + i * step).toFixed(3));

// The title screen over its first seconds: everything but the pulsing outline.
export const titleScreen = () => stablePicture(headlessShots([], shotTimes(0.5, 3, 0.25)));

// The pixels that keep one colour index in every shot: what the page must
// show exactly while the game is on that screen, whatever moment it is read.
export function stablePicture(shots) {
  const [first] = shots;
  const pixels = [];
  for (let i = 0; i < first.indices.length; ++i)
    if (shots.every((shot) => shot.indices[i] === first.indices[i])) pixels.push(i);
  return { width: first.width, height: first.height, palette: first.palette, indices: first.indices, pixels };
}

// The canvas as RGBA bytes, read back in the page.
export async function canvasPixels(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(data, 'base64') };
}

// A digest of a whole picture's colours (FNV-1a over its red, green and blue
// bytes, row by row): the runner's shot through its palette, or the canvas
// as the page reads it (pictureDigests).
export function shotDigest(shot) {
  let hash = 0x811c9dc5;
  for (const index of shot.indices)
    for (const byte of shot.palette[index]) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return hash;
}

// The digest of every picture the page draws over the next `ms` of its
// clock, as it is drawn.
export const pictureDigests = (page, ms) => page.evaluate((ms) => new Promise((done) => {
  const hooks = window.plinkvort.testHooks;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const digests = [];
  const listener = () => {
    const bytes = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0x811c9dc5;
    for (let i = 0; i < bytes.length; i += 4)
      for (let c = 0; c < 3; ++c) hash = Math.imul(hash ^ bytes[i + c], 0x01000193) >>> 0;
    digests.push(hash);
  };
  hooks.pictureListeners.push(listener);
  setTimeout(() => {
    hooks.pictureListeners.splice(hooks.pictureListeners.indexOf(listener), 1);
    done(digests);
  }, ms);
}), ms);

// The runner's pictures in the order it shows them: the digests of its shots,
// each change once.
export function shownInTurn(shots) {
  const shown = [];
  for (const shot of shots) {
    const digest = shotDigest(shot);
    if (shown.at(-1) !== digest) shown.push(digest);
  }
  return shown;
}

// Pixels of `expected` the canvas does not show in their palette colour
// (the first few, and how many).
export function differences(canvas, expected) {
  if (canvas.width !== expected.width || canvas.height !== expected.height)
    return {
      count: Infinity,
      first: [`canvas is ${canvas.width} x ${canvas.height}, not ${expected.width} x ${expected.height}`],
    };
  const first = [];
  let count = 0;
  for (const i of expected.pixels) {
    const [r, g, b] = expected.palette[expected.indices[i]];
    const at = i * 4;
    if (canvas.rgba[at] === r && canvas.rgba[at + 1] === g && canvas.rgba[at + 2] === b) continue;
    if (count++ < 5)
      first.push(`(${i % expected.width}, ${Math.floor(i / expected.width)}) shows ` +
        `${[...canvas.rgba.subarray(at, at + 3)]}, not index ${expected.indices[i]} (${[r, g, b]})`);
  }
  return { count, first };
}

// How long a test waits for the page to show what the game is sure to show.
// A page starved by a busy machine may draw nothing for seconds; the picture
// must still be exact, only the wait is long.
export const PICTURE_PATIENCE_MS = 30000;

// Waits until the canvas shows `expected` exactly; fails with what differs.
export async function waitForPicture(page, expected, what, timeout = PICTURE_PATIENCE_MS) {
  const until = Date.now() + timeout;
  let last;
  while (true) {
    last = differences(await canvasPixels(page), expected);
    if (last.count === 0) return;
    if (Date.now() > until)
      throw new Error(`the page does not show ${what}: ${last.count} pixels differ: ${last.first.join('; ')}`);
    await page.waitForTimeout(30);
  }
}

// The paddle's left edge on its row (screen row 188): the start of the run of
// at least 25 pixels off the background (the ball, passing, is at most 9
// wide), or -1.
export const PADDLE_ROW = 188;
export async function paddleLeft(page) {
  const canvas = await canvasPixels(page);
  const row = canvas.rgba.subarray(PADDLE_ROW * canvas.width * 4, (PADDLE_ROW + 1) * canvas.width * 4);
  const background = row.subarray(12 * 4, 12 * 4 + 3).join();
  let run = 0;
  for (let x = 12; x < canvas.width - 12; ++x) {
    run = row.subarray(x * 4, x * 4 + 3).join() === background ? 0 : run + 1;
    if (run === 25) return x - 24;
  }
  return -1;
}

// Records what reaches the game as [pc_key, down] pairs (pc_key: make code |
// 256 for the 224 prefix), and how often full screen was switched.
export async function recordKeys(page) {
  await page.evaluate(() => {
    const hooks = window.plinkvort.testHooks;
    window.sent = [];
    window.fullScreenSwitches = 0;
    hooks.keyListeners.push((key, down) => window.sent.push([key, down]));
    hooks.fullScreenSwitch = () => { window.fullScreenSwitches += 1; };
  });
}

export const sentKeys = (page) => page.evaluate(() => window.sent.splice(0));

// The page's buttons and notes shown over the canvas, by id or name.
export const coveringCanvas = (page) => page.evaluate(() => {
  const picture = document.getElementById('screen').getBoundingClientRect();
  const over = (box) => box.width > 0 && box.height > 0 && box.left < picture.right && box.right > picture.left &&
    box.top < picture.bottom && box.bottom > picture.top;
  return [...document.querySelectorAll('button, .note')]
    .filter((element) => element.checkVisibility() && over(element.getBoundingClientRect()))
    .map((element) => element.id || element.getAttribute('aria-label') || element.textContent);
});

// The file downloaded by clicking `button`, kept in `work`. Firefox, driven
// over WebDriver BiDi, reports no downloads: there the file is taken from the
// link the page clicks to download it.
export async function download(page, work, button) {
  let name, bytes;
  if (browserName === 'firefox') {
    await page.evaluate(() => {
      const click = HTMLAnchorElement.prototype.click;
      window.savedFile = new Promise((done) => {
        HTMLAnchorElement.prototype.click = function () {
          HTMLAnchorElement.prototype.click = click;
          fetch(this.href).then((response) => response.arrayBuffer()).then((data) => {
            const text = String.fromCharCode(...new Uint8Array(data));
            done({ name: this.download, data: btoa(text) });
          });
        };
      });
    });
    await page.click(button);
    const saved = await page.evaluate(() => window.savedFile);
    [name, bytes] = [saved.name, Buffer.from(saved.data, 'base64')];
  } else {
    const [downloaded] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
    name = downloaded.suggestedFilename();
    bytes = readFileSync(await downloaded.path());
  }
  const file = join(work, name);
  writeFileSync(file, bytes);
  return { file, name };
}

// A file dropped onto the page, as a file manager drops one.
export async function dropFile(page, name, bytes) {
  await page.evaluate(([name, data]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    for (const type of ['dragenter', 'dragover', 'drop'])
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [name, Buffer.from(bytes).toString('base64')]);
}
