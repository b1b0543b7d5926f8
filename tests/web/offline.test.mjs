// The page kept for offline play: after one visit it loads and plays with the
// network off, a new build replaces the kept files, and the page is one the
// browser can install (its manifest and icons).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, test } from 'node:test';
import { chromium } from 'playwright-core';
import {
  browserName, headlessShots, openGame, pageDir, shotTimes, stablePicture, startBrowser, startServer, tap,
  titleScreen, waitForPicture,
} from './support.mjs';
import { startPageServer } from './page_server.mjs';

const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
const browser = await startBrowser();
after(() => browser.close());

// A copy of the built page in a folder of its own, which a test may rebuild.
function pageCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'plinkvort-page-'));
  for (const name of readdirSync(pageDir, { withFileTypes: true }))
    if (name.isFile()) cpSync(join(pageDir, name.name), join(dir, name.name));
  return dir;
}

// What the build put in the worker: the files it keeps, each with its
// digest, and their version.
function workerBuild(dir) {
  const worker = readFileSync(join(dir, 'service_worker.js'), 'utf8');
  const listed = /^const PAGE_FILES = \{\n([^}]*)\n\};$/m.exec(worker)[1];
  const digests = Object.fromEntries([...listed.matchAll(/^ {2}'([^']+)': '([0-9a-f]{64})',$/gm)]
    .map(([, name, digest]) => [name, digest]));
  assert.equal(Object.keys(digests).length, listed.split('\n').length, 'every line of PAGE_FILES names a file');
  return {
    files: Object.keys(digests), digests, version: /^const PAGE_VERSION = '([0-9a-f]{16})';$/m.exec(worker)[1],
  };
}

// The build's step that versions the worker, run again on `dir`.
function versionWorker(dir, files) {
  const run = spawnSync('cmake', [`-DPAGE_DIR=${dir}`, `-DWORKER=${join(repo, 'web/service_worker.js')}`,
    `-DFILES=${files.join(',')}`, '-P', join(repo, 'web/page_version.cmake')], { encoding: 'utf8' });
  assert.equal(run.status, 0, `versioning the worker failed: ${run.stderr}`);
}

// The page has its worker in charge and the worker's cache filled.
const waitForWorker = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
  { timeout: 10000 });
const cacheNames = (page) => page.evaluate(() => caches.keys());

const getReady = () => stablePicture(headlessShots(['at 0.3', 'tap enter'], shotTimes(0.6, 1.3, 0.1)));

test('after one visit the page loads and plays with the network off and the server gone', async () => {
  const server = await startServer();
  try {
    const page = await openGame(browser, server.url);
    await waitForWorker(page);
    await page.context().setOffline(true);
    server.stop();
    await page.reload();
    await page.waitForFunction(() => window.plinkvort && window.plinkvort.testHooks.firstPictureMs !== null, null,
      { timeout: 10000 });
    await waitForPicture(page, titleScreen(), 'the title screen, offline');
    await tap(page, 'Enter');
    await waitForPicture(page, getReady(), 'Get Ready! with the status bar, offline');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  } finally {
    server.stop();
  }
});

test('a new build replaces the kept files: a new worker version, its cache alone', async () => {
  const dir = pageCopy();
  const first = workerBuild(dir);
  const others = readdirSync(pageDir).filter((name) => name !== 'service_worker.js');
  assert.deepEqual(first.files.toSorted(), others.toSorted(), 'the worker keeps every other file of the page');
  const server = await startServer(dir);
  try {
    const page = await openGame(browser, server.url);
    await waitForWorker(page);
    const scope = server.url;
    assert.deepEqual(await cacheNames(page), [`plinkvort ${scope} ${first.version}`]);

    // The same files make the same worker; a changed one, another.
    versionWorker(dir, first.files);
    assert.equal(workerBuild(dir).version, first.version, 'the same files keep their version');
    const marker = '<!-- the next build -->';
    writeFileSync(join(dir, 'index.html'), readFileSync(join(dir, 'index.html'), 'utf8').replace('</body>',
      marker + '\n</body>'));
    versionWorker(dir, first.files);
    const second = workerBuild(dir);
    assert.notEqual(second.version, first.version);

    // The next visit finds the new worker, which replaces the old cache; the
    // one after shows the new build.
    await page.reload();
    const replaced = [`plinkvort ${scope} ${second.version}`];
    for (const until = Date.now() + 10000; Date.now() < until;) {
      if ((await cacheNames(page)).join() === replaced.join()) break;
      await page.waitForTimeout(100);
    }
    assert.deepEqual(await cacheNames(page), replaced);
    await page.reload();
    assert.ok((await page.content()).includes(marker), 'the page of the new build is shown');
    await page.context().close();
  } finally {
    server.stop();
    rmSync(dir, { recursive: true, force: true });
  }
});

// What the page's caches hold: for each cache, each kept file's name and the
// SHA-256 digest of what is kept of it.
const keptFiles = (page) => page.evaluate(async () => {
  const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
  const kept = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    kept[name] = {};
    for (const request of await cache.keys()) {
      const body = await (await cache.match(request)).arrayBuffer();
      kept[name][request.url.split('/').pop()] = hex(await crypto.subtle.digest('SHA-256', body));
    }
  }
  return kept;
});

// How the worker installing now ends: 'activated' or 'redundant'.
const installEnds = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  const worker = registration && (registration.installing || registration.waiting || registration.active);
  if (!worker) return 'redundant';
  const done = () => ['activated', 'redundant'].includes(worker.state);
  while (!done()) await new Promise((changed) => worker.addEventListener('statechange', changed, { once: true }));
  return worker.state;
});

test('the server switching builds while the worker installs leaves one build kept whole, never a mixture',
  async () => {
    const first = pageCopy(), second = pageCopy();
    // The next build: another index.html and another plinkvort.js.
    appendFileSync(join(second, 'index.html'), '<!-- the next build -->\n');
    appendFileSync(join(second, 'plinkvort.js'), '// the next build\n');
    versionWorker(second, workerBuild(first).files);
    const [built, next] = [workerBuild(first), workerBuild(second)];
    const server = await startPageServer(first);
    try {
      // The page's own plinkvort.js comes; the worker's, fetched as it
      // installs, is held back while the server changes builds.
      server.hold('plinkvort.js', (count) => count > 1);
      const page = await openGame(browser, server.url);
      await server.held();
      server.serve(second);
      server.release();
      assert.equal(await installEnds(page), 'redundant', 'the first build\'s worker does not take over');
      assert.deepEqual(await keptFiles(page), {}, 'nothing is kept of a build fetched half from another');

      // The next visit finds the build now served, and keeps it whole.
      await page.reload();
      await waitForWorker(page);
      assert.deepEqual(await keptFiles(page), { [`plinkvort ${server.url} ${next.version}`]: next.digests });
      assert.notDeepEqual(next.digests, built.digests);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    } finally {
      server.stop();
      for (const dir of [first, second]) rmSync(dir, { recursive: true, force: true });
    }
  });

// The width and height of a PNG, from its header.
function pngSize(path) {
  const data = readFileSync(path);
  assert.equal(data.toString('latin1', 1, 4), 'PNG', `${path} is a PNG`);
  return `${data.readUInt32BE(16)}x${data.readUInt32BE(20)}`;
}

test('the manifest parses, and its icons are the desktop icon drawn at their stated sizes', () => {
  const manifest = JSON.parse(readFileSync(join(pageDir, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'PlinkVORT');
  assert.equal(manifest.short_name, 'PlinkVORT');
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), `display: ${manifest.display}`);
  assert.equal(manifest.background_color, '#000000');
  assert.equal(manifest.start_url, './', 'the page starts where it is, whatever its path');
  const sizes = manifest.icons.map((icon) => icon.sizes).toSorted();
  assert.deepEqual(sizes, ['192x192', '512x512']);
  const drawn = mkdtempSync(join(tmpdir(), 'plinkvort-icon-'));
  try {
    const iconProgram = join(dirname(process.env.PLINKVORT_HEADLESS), 'programs/plinkvort-icon');
    const run = spawnSync(iconProgram, [drawn, '192', '512'], { encoding: 'utf8' });
    assert.equal(run.status, 0, `plinkvort-icon failed: ${run.stderr}`);
    for (const icon of manifest.icons) {
      assert.equal(icon.type, 'image/png');
      const file = join(pageDir, icon.src);
      assert.equal(pngSize(file), icon.sizes, `${icon.src} is ${icon.sizes}`);
      const size = icon.sizes.split('x')[0];
      assert.ok(readFileSync(file).equals(readFileSync(join(drawn, `${size}.png`))),
        `${icon.src} is the desktop's icon program's drawing`);
    }
  } finally {
    rmSync(drawn, { recursive: true, force: true });
  }
});

test('Chromium finds the page installable', { skip: browserName !== 'chromium' && 'Chromium alone reports it' },
  async () => {
    // Installing needs a profile of its own: a browser's private contexts
    // never install.
    const profile = mkdtempSync(join(tmpdir(), 'plinkvort-profile-'));
    const server = await startServer();
    const context = await chromium.launchPersistentContext(profile,
      { executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await waitForWorker(page);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const { errors, url } = await cdp.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
      assert.equal(url, server.url + 'manifest.webmanifest');
    } finally {
      await context.close();
      server.stop();
      rmSync(profile, { recursive: true, force: true });
    }
  });
