// The page's sound: silent, with its hint, until a key; then the speaker's
// samples, made by the game's own synthesis, scheduled in Web Audio.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserSession, openGame, tap } from './support.mjs';

const session = browserSession();

// Upward zero crossings in `samples` from `from` over `span` samples: the
// pitch, in Hz at 48 kHz.
function pitch(samples, from, span) {
  const ups = [];
  for (let i = from + 1; i < from + span && i < samples.length; ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0) ups.push(i);
  assert.ok(ups.length >= 4, `a tone in the samples (${ups.length} crossings)`);
  return (48000 * (ups.length - 1)) / (ups[ups.length - 1] - ups[0]);
}

test('before a key the page shows the sound hint and hands out no samples', async () => {
  const page = await openGame(session.browser, session.url);
  assert.equal(await page.isVisible('#sound-hint'), true);
  assert.equal(await page.evaluate(() => window.plinkvort.speaker.running()), false);
});

test('the first note of a game, the paddle sound (O2 B), reaches Web Audio at its pitch', async () => {
  const page = await openGame(session.browser, session.url);
  await page.evaluate(() => {
    window.heard = [];
    window.plinkvort.testHooks.soundListeners.push((samples, end, when) =>
      window.heard.push({ samples: [...samples], end, when }));
  });
  // A click starts sound (the browser's audio may take a moment to come up);
  // then Enter starts the game.
  await page.mouse.click(480, 360);
  await page.waitForFunction(() => window.plinkvort.speaker.running(), null, { timeout: 5000 });
  assert.equal(await page.isVisible('#sound-hint'), false);
  await tap(page, 'Enter');
  // The ball, served straight at the untouched paddle, meets it after about 1.4 s.
  await page.waitForFunction(
    () => window.heard.length > 0 && window.heard.reduce((n, b) => n + b.samples.length, 0) > 1200,
    null, { timeout: 5000 });
  const batches = await page.evaluate(() => window.heard);
  // Batches follow each other on the game's clock, sample for sample.
  for (let i = 1; i < batches.length; ++i) {
    const start = batches[i].end - batches[i].samples.length / 48000;
    if (Math.abs(start - batches[i - 1].end) < 1e-6)
      assert.ok(Math.abs(batches[i].when - (batches[i - 1].when + batches[i - 1].samples.length / 48000)) < 1e-6,
        'a batch that follows on in game time follows on in audio time');
  }
  const samples = batches.flatMap((b) => b.samples);
  const first = samples.findIndex((v) => v !== 0);
  // B in octave 2 of the music strings: 493.9 Hz (timer divisor 2416),
  // measured over 10 ms past the onset's first 2 ms.
  const heard = pitch(samples, first + 96, 480);
  assert.ok(Math.abs(heard - 1193180 / 2416) < 5, `first note at ${heard.toFixed(1)} Hz, not B (493.9 Hz)`);
});

test('silent, the output is suspended; the next note resumes it, on the game clock; away, it stays so', async () => {
  const page = await openGame(session.browser, session.url);
  await page.evaluate(() => {
    window.heard = [];
    window.plinkvort.testHooks.soundListeners.push((samples, end, when) =>
      window.heard.push({ samples: samples.length, end, when }));
  });
  const output = () => page.evaluate(() => ({
    state: window.plinkvort.speaker.context.state,
    resumes: window.plinkvort.testHooks.resumes,
    hint: !document.getElementById('sound-hint').hidden,
  }));
  const suspended = () => page.waitForFunction(() => window.plinkvort.speaker.context.state === 'suspended', null,
    { timeout: 5000 });
  await page.mouse.click(480, 360);
  await page.waitForFunction(() => window.plinkvort.speaker.running(), null, { timeout: 5000 });
  // Nothing sounds on the title: the output is suspended, yet sound stays on.
  await suspended();
  assert.deepEqual(await output(), { state: 'suspended', resumes: 0, hint: false });
  // Away and back, with nothing to play: it stays suspended.
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await page.waitForTimeout(300);
  assert.deepEqual(await output(), { state: 'suspended', resumes: 0, hint: false });
  // The game's first note resumes it, and its batches join sample for sample.
  await tap(page, 'Enter');
  await page.waitForFunction(() => window.plinkvort.testHooks.resumes > 0 && window.heard.length > 2, null,
    { timeout: 5000 });
  assert.equal((await output()).state, 'running');
  const batches = await page.evaluate(() => window.heard);
  for (let i = 1; i < batches.length; ++i) {
    const start = batches[i].end - batches[i].samples / 48000;
    if (Math.abs(start - batches[i - 1].end) < 1e-6)
      assert.ok(Math.abs(batches[i].when - (batches[i - 1].when + batches[i - 1].samples / 48000)) < 1e-6,
        `batch ${i} follows on in audio time as in game time`);
  }
  // Away in play: suspended at once, whatever was sounding.
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await suspended();
  assert.deepEqual(page.errors, []);
});
