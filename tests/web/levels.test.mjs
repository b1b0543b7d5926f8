// Level sets played on the page: a set from a file (picked and dropped), the
// example set the page comes with, and one from a #levels= link, each
// showing the runner's "Get Ready!" of the same set's first level exactly;
// "Play again" keeping the set, the game's own levels back; bad files and
// bad links refused with the runner's words, the run going on kept; and a
// game on a set recorded on the page, replayed by the runner and the page
// to its last picture, and a game on the built-in levels' own cells
// recorded as a game of the built-in levels.
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { inflateRawSync } from 'node:zlib';
import {
  BAD_LEVEL_FILES, cellsOf, dumpedLevels, levelsLink, pageReason, runnerRefusal, setGetReady, writeLevelFile,
} from './level_sets.mjs';
import { readBytes, replayHeadless, replayLink, wholePicture, workFolder } from './recordings.mjs';
import { chooseTitleItem, getReady, waitForServe } from './screens.mjs';
import {
  browserSession, canvasPixels, differences, download, dropFile, openGame, tap, waitForPicture,
} from './support.mjs';

const session = browserSession();
const EXAMPLE = fileURLToPath(new URL('../../levels/castles.pvl', import.meta.url));

// A set of two levels: a staircase of colours, then a frame.
const stairs = {
  name: 'Stairs', author: 'The tests',
  levels: [
    { title: 'steps', cells: cellsOf((row, column) => (column <= row ? 32 + column : 0)) },
    { title: 'frame', cells: cellsOf((row, column) => (row === 0 || row === 7 || column === 0 || column === 14 ? 44 :
      0)) },
  ],
};

// The run going on, marked: startGame waits for another.
const markRun = (page) => page.evaluate(() => { window.runMarked = window.plinkvort.run; });

// The set's first level, Enter pressed on the title of a run after the one
// marked, once it plays the set.
async function startGame(page, set, what) {
  await page.waitForFunction(() => {
    const { run, setPlaying } = window.plinkvort;
    return run && run !== window.runMarked && run.levels && run.levels === setPlaying && run.wasm;
  });
  await page.waitForTimeout(300);
  await tap(page, 'Enter');
  await waitForPicture(page, setGetReady(set), what);
}

const playingLine = (page) => page.textContent('#levels-playing');

test('a set picked, dropped or the example\'s plays from its first level; Play again keeps it', async (t) => {
  const work = workFolder(t);
  const file = writeLevelFile(work, 'stairs.pvl', stairs);
  const page = await openGame(session.browser, session.url);
  await markRun(page);
  await page.click('#help-button');
  await page.setInputFiles('#levels-file', file);
  await startGame(page, file, '"Get Ready!" of the set picked');
  assert.equal(await playingLine(page), 'Playing \u201cStairs\u201d by The tests, 2 levels, from \'stairs.pvl\'.');
  // Quit, Exit on the title, then Play again: the same set.
  await waitForServe(page);
  await tap(page, 'KeyQ');
  await page.waitForTimeout(300);
  await tap(page, 'KeyY');
  await chooseTitleItem(page, 2, 'the title with Exit chosen');
  await tap(page, 'Enter');
  await page.waitForSelector('#ended', { state: 'visible' });
  await markRun(page);
  await page.click('#play-again');
  await startGame(page, file, '"Get Ready!" of the set after Play again');

  // Dropped onto the page, a set whatever its file's name.
  const dropped = await openGame(session.browser, session.url);
  await dropFile(dropped, 'stairs.txt', readBytes(file));
  await startGame(dropped, file, '"Get Ready!" of the set dropped');

  // The example set, from the help panel's button; then the game's own.
  // Back to this page: in firefox a page stands still while another has the
  // focus, as a player's would.
  await page.bringToFront();
  await markRun(page);
  await page.click('#help-button');
  await page.click('#play-example');
  await startGame(page, EXAMPLE, '"Get Ready!" of the example set');
  assert.match(await playingLine(page), /^Playing .* from the example set\.$/);
  await markRun(page);
  await page.click('#help-button');
  await page.click('#play-built-in');
  await page.waitForFunction(() => window.plinkvort.run !== window.runMarked && window.plinkvort.setPlaying === null);
  await page.waitForTimeout(300);
  await tap(page, 'Enter');
  await waitForPicture(page, getReady(), 'the game\'s own "Get Ready!"');
  assert.equal(await playingLine(page), 'The game plays its own fifteen levels.');
  assert.deepEqual([...page.errors, ...dropped.errors], []);
});

test('a #levels= link plays its set; the editor\'s link is the saved file, packed', async (t) => {
  const work = workFolder(t);
  const file = writeLevelFile(work, 'stairs.pvl', stairs);
  const page = await openGame(session.browser, levelsLink(session.url, readBytes(file)));
  await startGame(page, file, '"Get Ready!" of the set in the link');
  assert.equal(await playingLine(page), 'Playing \u201cStairs\u201d by The tests, 2 levels, from the link.');
  assert.ok((await page.evaluate(() => location.hash)).startsWith('#levels='), 'the link stays while its set plays');

  // The editor's own link, made from the set playing, holds the file it saves.
  await page.click('#help-button');
  await page.click('#edit-playing');
  await page.click('#editor-link');
  await page.waitForSelector('#editor-link-field', { state: 'visible' });
  const link = await page.inputValue('#editor-link-field');
  const saved = await download(page, work, '#editor-save');
  assert.ok(link.startsWith(`${session.url}#levels=`), link);
  assert.deepEqual(inflateRawSync(Buffer.from(link.split('#levels=')[1], 'base64url')), readBytes(saved.file));
  const linked = await openGame(session.browser, link);
  await startGame(linked, file, '"Get Ready!" of the editor\'s link');
  assert.deepEqual([...page.errors, ...linked.errors], []);
});

test('bad files and links are refused with the runner\'s words; the game going on is kept', async (t) => {
  const work = workFolder(t);
  const page = await openGame(session.browser, session.url);
  await page.evaluate(() => { window.runBefore = window.plinkvort.run; });
  const cases = BAD_LEVEL_FILES.map(([name, text]) => {
    const file = writeLevelFile(work, name, text);
    return { name, file, reason: pageReason(runnerRefusal(file)) };
  });
  const large = writeLevelFile(work, 'large.pvl', `name: Large\nauthor: The tests\n${' '.repeat(1 << 20)}\n`);
  cases.push({ name: 'large.pvl', file: large, reason: pageReason(runnerRefusal(large)) });
  for (const [i, { name, file, reason }] of cases.entries()) {
    if (i % 2 === 0) {
      await page.click('#help-button');
      await page.setInputFiles('#levels-file', file);
    } else {
      await dropFile(page, name, readBytes(file));
    }
    await page.waitForFunction((name) => document.querySelector('#levels-note span').textContent.includes(name),
      name);
    assert.equal(await page.textContent('#levels-note span'), `Cannot play '${name}': ${reason}`);
    await page.click('#levels-note-close');
  }
  assert.equal(await page.evaluate(() => window.plinkvort.run === window.runBefore), true, 'the same run goes on');

  // Links: not base64url; not packed; packing cut short; a bad file packed.
  const bad = writeLevelFile(work, 'bad.pvl', BAD_LEVEL_FILES.find(([name]) => name === 'short-row.pvl')[1]);
  const packed = levelsLink(session.url, readBytes(bad));
  const links = [
    [`${session.url}#levels=not*base64`, 'it is damaged (what follows #levels= is not base64url)'],
    [`${session.url}#levels=${Buffer.from('plain words, not packed').toString('base64url')}`,
      'it is damaged (what follows #levels= does not unpack (it is cut short or altered))'],
    [packed.slice(0, -8), 'it is damaged (what follows #levels= does not unpack (it is cut short or altered))'],
    [packed, pageReason(runnerRefusal(bad))],
  ];
  for (const [link, reason] of links) {
    const linked = await openGame(session.browser, link);
    await linked.waitForSelector('#levels-note', { state: 'visible' });
    assert.equal(await linked.textContent('#levels-note span'), `Cannot play the link: ${reason}`);
    assert.equal(await linked.evaluate(() => location.hash), '', 'the bad link goes from the address');
    await linked.waitForTimeout(300);
    await tap(linked, 'Enter');
    await waitForPicture(linked, getReady(), 'the game\'s own "Get Ready!" after a bad link');
    assert.deepEqual(linked.errors, []);
    await linked.context().close();
  }
  assert.deepEqual(page.errors, []);
});

test('a game on a set played on the page, saved, replays in the runner and on the page to the page\'s last picture',
  async (t) => {
    const work = workFolder(t);
    const file = writeLevelFile(work, 'stairs.pvl', stairs);
    const page = await openGame(session.browser, session.url);
    await markRun(page);
    await page.setInputFiles('#levels-file', file);
    await startGame(page, file, '"Get Ready!" of the set');
    await page.waitForTimeout(1500);
    for (const [key, hold] of [['ArrowLeft', 300], ['ArrowRight', 500], ['ArrowLeft', 200]]) {
      await page.keyboard.down(key);
      await page.waitForTimeout(hold);
      await page.keyboard.up(key);
    }
    await page.waitForTimeout(2000);
    let last = null;
    for (let attempt = 0; attempt < 10 && !last; ++attempt) {
      await tap(page, 'KeyP');
      await page.waitForTimeout(300);
      const paused = await canvasPixels(page);
      await page.waitForTimeout(1500);
      if ((await canvasPixels(page)).rgba.equals(paused.rgba)) last = paused;
    }
    assert.ok(last, 'the game pauses');
    await page.click('#help-button');
    const { file: recording } = await download(page, work, '#save-replay');
    // The page's own replay of it, from its link, with no set given.
    const watcher = await openGame(session.browser, replayLink(session.url, readBytes(recording)));
    await watcher.waitForSelector('#ended', { state: 'visible', timeout: 20000 });
    assert.equal(await watcher.textContent('#ended-text'), 'The replay has ended.');
    assert.ok((await canvasPixels(watcher)).rgba.equals(last.rgba), 'the page replays it to its last picture');
    assert.equal(readBytes(recording)[8], 2, 'a recording that carries its set');
    const replay = replayHeadless(recording);
    assert.deepEqual([replay.status, replay.stderr], [0, '']);
    const differ = differences(last, wholePicture(replay.picture));
    assert.equal(differ.count, 0, `the runner's replay: ${differ.first.join('; ')}`);

    // The built-in levels from a file, on this page again: recorded as the
    // game's own, no set.
    await page.bringToFront();
    await markRun(page);
    await page.setInputFiles('#levels-file', dumpedLevels(work));
    await startGame(page, dumpedLevels(work), '"Get Ready!" of the built-in levels from a file');
    await page.click('#help-button');
    const { file: own } = await download(page, work, '#save-replay');
    assert.equal(readBytes(own)[8], 1, 'a recording of the built-in levels, as ever');
    assert.deepEqual([...page.errors, ...watcher.errors], []);
  });
