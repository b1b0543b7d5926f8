// Recordings on the page: a run played in the browser, saved and replayed by
// the headless runner; the runner's recordings watched on the page, from the
// file picker, a drop and a link; a key stopping a replay; and every bad file
// refused with the runner's own reason. Pictures are compared pixel by pixel,
// the canvas read back against the runner's indexed shots.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  badRecordings, cutOffRecording, headlessReason, readBytes, recordScript, replayHeadless, replayLink, wholePicture,
  workFolder,
} from './recordings.mjs';
import {
  browserSession, canvasPixels, coveringCanvas, differences, download, dropFile, headlessShots, openGame, recordKeys,
  sentKeys, stablePicture, tap, waitForPicture,
} from './support.mjs';
import { chooseTitleItem } from './screens.mjs';
import { PHONE, centreOf, fingersOn, touchInit } from './touch_support.mjs';

const session = browserSession();

// The panel shown at a run's end, and its words.
async function endedText(page, timeout = 20000) {
  await page.waitForSelector('#ended', { state: 'visible', timeout });
  return page.textContent('#ended-text');
}

// The help panel, where the replays' buttons are, open.
async function openHelp(page) {
  if (!await page.evaluate(() => window.plinkvort.help.open)) await page.click('#help-button');
  await page.waitForSelector('#save-replay', { state: 'visible' });
}

// "Save replay" from the help panel.
async function saveFromHelp(page, work) {
  await openHelp(page);
  return download(page, work, '#save-replay');
}

// "Copy link" from the help panel: the link shown in its box.
async function copyLinkFromHelp(page) {
  await openHelp(page);
  await page.click('#copy-link');
  await page.waitForSelector('#replay-link', { state: 'visible' });
  return page.inputValue('#replay-link');
}

// The page's picture is exactly the runner's last picture of the replay.
function assertSamePicture(canvas, shot, what) {
  const differ = differences(canvas, wholePicture(shot));
  assert.equal(differ.count, 0, `${what}: ${differ.count} pixels differ: ${differ.first.join('; ')}`);
}

// P until the game stands still (after a ball is lost the game takes no P
// until the next serve, and "Get Ready!" stands for a second): the picture
// it stands at.
// `press` taps P (the keyboard's, by default).
async function pause(page, press = () => tap(page, 'KeyP')) {
  for (let attempt = 0; attempt < 10; ++attempt) {
    await press();
    await page.waitForTimeout(300);
    const paused = await canvasPixels(page);
    await page.waitForTimeout(1500);
    if ((await canvasPixels(page)).rgba.equals(paused.rgba)) return paused;
  }
  throw new Error('the game does not pause');
}

// A page whose keys are recorded, a game started on it.
async function gameStarted() {
  const page = await openGame(session.browser, session.url);
  await recordKeys(page);
  await page.waitForTimeout(300);
  await tap(page, 'Enter');
  return page;
}

// Random holds of Left and Right, the same every run.
function paddleMoves(count) {
  let seed = 12345;
  const next = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
  return Array.from({ length: count }, () => ({
    key: next() < 0.5 ? 'ArrowLeft' : 'ArrowRight',
    hold: 100 + Math.floor(next() * 300),
    rest: Math.floor(next() * 200),
  }));
}

test('a game played on the page, saved, replays headless to the page\'s last picture; its link plays it too',
  async (t) => {
    const work = workFolder(t);
    const page = await gameStarted();
    await page.waitForTimeout(1500);
    for (const { key, hold, rest } of paddleMoves(8)) {
      await page.keyboard.down(key);
      await page.waitForTimeout(hold);
      await page.keyboard.up(key);
      await page.waitForTimeout(rest);
    }
    const last = await pause(page);
    const { file, name } = await saveFromHelp(page, work);
    assert.match(name, /^plinkvort-\d{8}-\d{6}\.pvr$/);
    const replay = replayHeadless(file);
    assert.equal(replay.status, 0, replay.stderr);
    assert.equal(replay.stderr, '');
    assert.equal(replay.state.mode, 'graphics');
    const downs = new Set((await sentKeys(page)).filter(([, down]) => down).map(([key]) => key));
    assert.ok(downs.has(75 + 256) && downs.has(77 + 256), 'Left and Right reached the game');
    assertSamePicture(last, replay.picture, 'the runner\'s replay of the page\'s run');

    const link = await copyLinkFromHelp(page);
    assert.ok(link.startsWith(session.url + '#replay='), link);
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    assert.ok((await canvasPixels(page)).rgba.equals(last.rgba), 'the game stays paused, as it was, after saving');
    const watcher = await openGame(session.browser, link);
    assert.equal(await endedText(watcher), 'The replay has ended.');
    assertSamePicture(await canvasPixels(watcher), replay.picture, 'the link\'s replay');
    assert.deepEqual(page.errors, []);
    assert.deepEqual(watcher.errors, []);
  });

// Keys sent from inside the page the moment a tune holds the game (the run
// cannot be taken while it does), so that they come in the tune's wait:
// Left pressed and let go, then P, held on past the tune and let go 0.3 s
// after it, in Get Ready's second, as in the runner's keys_in_waits.script.
function keysInATunesWait(page) {
  return page.evaluate(() => new Promise((done, fail) => {
    const run = window.plinkvort.run;
    const send = (type, code, key) =>
      window.dispatchEvent(new KeyboardEvent(type, { code, key, bubbles: true, cancelable: true }));
    const until = performance.now() + 20000;
    const tuneOver = () => {
      if (run.wasm._web_recording_take() < 0) setTimeout(tuneOver, 1);
      else setTimeout(() => { send('keyup', 'KeyP', 'p'); done(); }, 300);
    };
    const watch = () => {
      if (run.wasm._web_recording_take() < 0) {
        send('keydown', 'ArrowLeft', 'ArrowLeft');
        send('keyup', 'ArrowLeft', 'ArrowLeft');
        send('keydown', 'KeyP', 'p');
        tuneOver();
      } else if (performance.now() > until) {
        fail(new Error('no tune held the game within 20 s'));
      } else {
        setTimeout(watch, 1);
      }
    };
    watch();
  }));
}

test('keys pressed and let go while the game waits (a tune, the clock, a key) replay headless to the page\'s picture',
  async (t) => {
    const work = workFolder(t);
    const page = await gameStarted();
    await keysInATunesWait(page);
    await tap(page, 'ArrowRight');
    await page.waitForTimeout(1500);
    await page.keyboard.down('ArrowLeft');
    await page.waitForTimeout(300);
    await page.keyboard.up('ArrowLeft');
    const paused = await pause(page);
    await tap(page, 'ArrowLeft');
    await page.waitForTimeout(300);
    const last = await canvasPixels(page);
    assert.ok(last.rgba.equals(paused.rgba), 'a key other than P leaves the game paused');
    const { file } = await saveFromHelp(page, work);
    const replay = replayHeadless(file);
    assert.deepEqual([replay.status, replay.stderr], [0, '']);
    const sent = (await sentKeys(page)).map(([key, down]) => `${key}${down ? '+' : '-'}`).join(' ');
    assert.match(sent, /331\+ 331- 25\+ 25- 333\+ 333-/, 'the keys reached the game in their order');
    assertSamePicture(last, replay.picture, 'the runner\'s replay of keys in waits on the page');
    assert.deepEqual(page.errors, []);
  });

// The touch buttons' presses, timed by the host, reach the game as keys
// like any other: the recording holds them, and the runner replays the run
// exactly. Taps from 20 to 250 ms, holds, and a thumb rolled between the
// paddle's buttons.
test('a game played by touch on a phone, saved, replays headless to the page\'s last picture', async (t) => {
  const work = workFolder(t);
  const page = await openGame(session.browser, session.url, touchInit, PHONE);
  const fingers = await fingersOn(page);
  const touch = async (name, hold, rest = 100) => {
    await fingers.down(1, await centreOf(page, name));
    await page.waitForTimeout(hold);
    await fingers.up(1);
    await page.waitForTimeout(rest);
  };
  await page.waitForTimeout(300);
  await touch('Down', 180);
  await touch('Up', 20);
  await touch('Enter', 30, 1500);
  // Not so long that every ball is lost, the game over before the pause.
  for (const { key, hold, rest } of paddleMoves(3)) await touch(key === 'ArrowLeft' ? 'Left' : 'Right', hold, rest);
  for (const hold of [20, 60, 250]) await touch('Left', hold, 50);
  await fingers.down(1, await centreOf(page, 'Left'));
  await page.waitForTimeout(150);
  await fingers.down(2, await centreOf(page, 'Right'));
  await page.waitForTimeout(30);
  await fingers.up(1);
  await page.waitForTimeout(200);
  await fingers.up(2);
  const last = await pause(page, () => touch('Pause', 40, 0));
  const { file } = await saveFromHelp(page, work);
  const replay = replayHeadless(file);
  assert.equal(replay.status, 0, replay.stderr);
  assert.equal(replay.stderr, '');
  assert.equal(replay.state.mode, 'graphics');
  assertSamePicture(last, replay.picture, 'the runner\'s replay of the touch game');
  assert.deepEqual(page.errors, []);
});

test('a run taken at any moment of play, tunes playing or not, replays headless to its own end', async (t) => {
  const work = workFolder(t);
  const page = await openGame(session.browser, session.url);
  await tap(page, 'Enter');
  await page.waitForTimeout(1500);
  // The ball bounces and hits bricks meanwhile: each hit waits for its tune.
  for (let i = 0; i < 60; ++i) {
    await page.waitForTimeout(17 * (i % 7));
    const data = await page.evaluate(async () => {
      const bytes = await window.plinkvort.run.recording();
      return btoa(String.fromCharCode(...bytes));
    });
    const file = join(work, `${i}.pvr`);
    writeFileSync(file, Buffer.from(data, 'base64'));
    const replay = replayHeadless(file);
    assert.deepEqual([replay.status, replay.stderr], [0, ''], `taken ${i}`);
  }
});

// The runner's recordings, each watched on the page one way.
const recordedRuns = [
  { name: 'a game, paused', how: 'picked', lines: ['at 0.3', 'tap enter', 'at 2', 'press right', 'at 2.6',
    'release right', 'press left', 'at 2.8', 'release left', 'at 3.2', 'tap p', 'at 4', 'end'] },
  { name: 'the title left by Exit', how: 'dropped', lines: ['at 0.3', 'tap down', 'tap down', 'tap enter', 'at 3',
    'end'] },
  { name: 'Options, then back', how: 'linked', lines: ['at 0.3', 'tap down', 'tap enter', 'at 1.5', 'tap esc',
    'at 2.5', 'end'] },
  { name: 'keys in every kind of wait', how: 'picked',
    lines: readFileSync(new URL('../e2e/journeys/keys_in_waits.script', import.meta.url), 'utf8').split('\n') },
];

test('recordings made by the runner play on the page to the runner\'s last picture', async (t) => {
  const work = workFolder(t);
  for (const { name, how, lines } of recordedRuns) {
    const file = recordScript(work, name.replace(/\W+/g, '-'), lines);
    const replay = replayHeadless(file);
    assert.equal(replay.status, 0, `${name}: ${replay.stderr}`);
    const page = await openGame(session.browser, how === 'linked' ? replayLink(session.url, readBytes(file)) :
      session.url);
    await recordKeys(page);
    if (how === 'picked') await page.setInputFiles('#replay-file', file);
    if (how === 'dropped') await dropFile(page, 'exit.pvr', readBytes(file));
    assert.equal(await endedText(page), 'The replay has ended.', name);
    assertSamePicture(await canvasPixels(page), replay.picture, `${name}, ${how}`);
    assert.equal(await page.textContent('#play-again'), 'Play');
    assert.deepEqual(await sentKeys(page), [], `${name}: no key of the page's reaches a replay`);
    assert.deepEqual(page.errors, [], name);
    await page.context().close();
  }
});

test('a recording cut off, as a crash leaves one, plays on the page to where it stops and says so', async (t) => {
  const work = workFolder(t);
  const good = readBytes(recordScript(work, 'good', ['at 0.5', 'end']));
  const file = join(work, 'cut.pvr');
  writeFileSync(file, cutOffRecording(good, 60, 3));
  const replay = replayHeadless(file);
  assert.equal(replay.status, 0);
  assert.match(replay.stderr, /the recording ends early, cut off without its end: replayed to there/);
  const page = await openGame(session.browser, replayLink(session.url, readBytes(file)));
  assert.equal(await endedText(page), 'The replay has ended.');
  assert.equal(await page.textContent('#ended-words'),
    'The recording ends early, cut off without its end: replayed to there.');
  assertSamePicture(await canvasPixels(page), replay.picture, 'the end of the cut-off recording');
});

test('after Exit, "Save replay" saves the whole run, which replays to the same text screen', async (t) => {
  const work = workFolder(t);
  const page = await openGame(session.browser, session.url);
  await waitForPicture(page, stablePicture(headlessShots([], [0.5, 1, 1.5, 2, 2.5, 3])), 'the title screen');
  await chooseTitleItem(page, 2, 'the title with Exit chosen');
  await tap(page, 'Enter');
  assert.equal(await endedText(page), 'The game has ended.');
  const last = await canvasPixels(page);
  const { file, name } = await download(page, work, '#save-replay-ended');
  assert.match(name, /^plinkvort-\d{8}-\d{6}\.pvr$/);
  const replay = replayHeadless(file);
  assert.deepEqual([replay.status, replay.stderr, replay.state.mode], [0, '', 'text']);
  assertSamePicture(last, replay.picture, 'the text screen after Exit');
});

test('a key stops a replay; Enter then starts a game of the page\'s own, and the link goes', async (t) => {
  const work = workFolder(t);
  const file = recordScript(work, 'idle', ['at 30', 'end']);
  const page = await openGame(session.browser, replayLink(session.url, readBytes(file)));
  await recordKeys(page);
  await page.waitForTimeout(800);
  // Full screen switches as ever, and the modifiers alone do nothing.
  await page.keyboard.press('F11');
  await page.keyboard.press('Control');
  assert.equal(await page.evaluate(() => window.fullScreenSwitches), 1);
  assert.equal(await page.isVisible('#ended'), false, 'F11 and Control leave the replay playing');
  await page.keyboard.press('KeyX');
  assert.equal(await endedText(page, 2000), 'The replay was stopped.');
  const drawn = await page.evaluate(() => window.plinkvort.testHooks.framesDrawn);
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.plinkvort.testHooks.framesDrawn), drawn, 'nothing drawn once stopped');
  assert.deepEqual(await sentKeys(page), []);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#ended', { state: 'hidden' });
  assert.equal(await page.evaluate(() => location.hash), '');
  assert.equal(await page.evaluate(() => window.plinkvort.run.replay), null);
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await sentKeys(page), [[80 + 256, true], [80 + 256, false]], 'the new run takes the keys');
});

test('on a phone a touch button stops a replay, and the end\'s panel keeps the picture whole', async (t) => {
  const work = workFolder(t);
  const file = recordScript(work, 'idle', ['at 30', 'end']);
  const page = await openGame(session.browser, replayLink(session.url, readBytes(file)), touchInit, PHONE);
  await page.waitForTimeout(800);
  const fingers = await fingersOn(page);
  await fingers.down(1, await centreOf(page, 'Left'));
  await fingers.up(1);
  assert.equal(await endedText(page, 2000), 'The replay was stopped.');
  assert.deepEqual(await coveringCanvas(page), [], 'nothing of the page covers the picture');
  // Saved from the help panel there.
  await openHelp(page);
  assert.equal(await page.isVisible('#save-replay'), true);
  assert.deepEqual(page.errors, []);
});

test('a bad file is refused with the runner\'s reason, naming it, and the run going on is kept', async (t) => {
  const work = workFolder(t);
  const good = readBytes(recordScript(work, 'good', ['at 0.3', 'tap enter', 'at 1', 'end']));
  const page = await openGame(session.browser, session.url);
  await page.evaluate(() => { window.runBefore = window.plinkvort.run; });
  const cases = badRecordings(good).map(([name, bytes]) => {
    const file = join(work, name);
    writeFileSync(file, bytes);
    return { name, file, bytes, reason: headlessReason(file) };
  });
  // Larger than the page replays: a recording's start, and zeros after it.
  const large = join(work, 'large.pvr');
  writeFileSync(large, Buffer.concat([good.subarray(0, 9), Buffer.alloc(5 << 20)]));
  cases.push({ name: 'large.pvr', file: large, reason: 'it is larger than the page replays (4 MB)' });
  for (const [i, { name, file, bytes, reason }] of cases.entries()) {
    if (i % 2 === 0 || !bytes) await page.setInputFiles('#replay-file', file);
    else await dropFile(page, name, bytes);
    await page.waitForSelector('#replay-note', { state: 'visible' });
    await page.waitForFunction((name) => document.querySelector('#replay-note span').textContent.includes(name),
      name);
    assert.equal(await page.textContent('#replay-note span'), `Cannot replay '${name}': ${reason}`);
    await page.click('#replay-note-close');
  }
  assert.ok(cases.some(({ reason }) => reason.startsWith('it is truncated')));
  assert.equal(await page.evaluate(() => window.plinkvort.run === window.runBefore), true, 'the same run goes on');
  await tap(page, 'Enter');
  await page.waitForTimeout(600);
  assert.equal(await page.evaluate(() => window.plinkvort.run.ended), false);
  assert.deepEqual(page.errors, []);
});

test('a link whose recording is not base64url is named, and the game plays', async () => {
  const page = await openGame(session.browser, `${session.url}#replay=not*base64`);
  assert.equal(await page.textContent('#replay-note span'),
    'Cannot replay the link: it is damaged (what follows #replay= is not base64url)');
  assert.equal(await page.evaluate(() => window.plinkvort.run.replay), null);
  assert.equal(await page.evaluate(() => location.hash), '');
});
