// Measurements of the web page in Debian's chromium (tools/measure-web.sh runs
// this, with a sound server of its own):
//   - page load to first picture;
//   - the CPU and wake-ups of the browser's processes by type (renderer,
//     audio service, GPU, browser) and of the sound server, for an empty
//     page, the title menu with sound on (from 2 to 12 s after the page
//     loads: the demonstration starts at 15 s), the demonstration (from 16 s,
//     with its sounds), the game paused, and the page away (without focus);
//   - the sound's latency, and the first note after each of SILENCES
//     silences (the output suspended, then resumed for the note);
//   - the browser features the page relies on;
//   - what the page loads and what its service worker keeps, and page load
//     to first picture on a phone at its first visit and from the worker's
//     cache;
//   - on a phone with the touch buttons shown, the processes' CPU and the
//     browser's style and layout passes at the title menu and paused, and
//     how late the host's timed sleeps end while a finger is down.
//   node tools/measure-web.mjs [SECONDS [SILENCES]]   (defaults 10 and 100)
// PLINKVORT_SOUND_SERVER_PIDS names the sound server's processes (blank for
// none); PLINKVORT_WEB_DIR the page's folder (default build-web/test-page/, the
// player's page with the test hooks the measurements read).
import { openGame, startBrowser, startServer, tap } from '../tests/web/support.mjs';
import { PHONE, centreOf, fingersOn, touchTap } from '../tests/web/touch_support.mjs';
import { firstPictureOnPhone, pageSizes } from './measure-page-load.mjs';
import { browserPidOf, processUse, useLine } from './measure-processes.mjs';

const seconds = Number(process.argv[2] || 10);
const silences = Number(process.argv[3] ?? 100);
const serverPids = (process.env.PLINKVORT_SOUND_SERVER_PIDS || '').split(/\s+/).filter(Boolean).map(Number);
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// CPU (% of a core) and wake-ups a second of each kind of process over
// `length` seconds (tools/measure-processes.mjs), and pictures drawn a second.
async function measure(browserPid, page, what, length = seconds) {
  const hooks = () => page.evaluate(() => [window.plinkvort.testHooks.framesDrawn, window.plinkvort.testHooks.resumes]);
  const [frames, resumes] = page ? await hooks() : [0, undefined];
  const [use] = await processUse([{ browserPid, serverPids }], length);
  const [framesNow, resumesNow] = page ? await hooks() : [0, undefined];
  const drawn = page ? `, ${((framesNow - frames) / use.wall).toFixed(1)} pictures drawn a second` : '';
  const state = page ? await page.evaluate(() => window.plinkvort.speaker.context?.state ?? 'none') : 'none';
  const resumed = resumes === undefined ? '' : `, resumed ${resumesNow - resumes} times`;
  console.log(`${what}: ${useLine(use).text}` +
    ` (over ${use.wall.toFixed(1)} s${drawn}; audio output ${state} at the end${resumed})`);
}

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${quantile(sorted, 0.5).toFixed(1)}, 90 % ${quantile(sorted, 0.9).toFixed(1)}, ` +
    `worst ${sorted[sorted.length - 1].toFixed(1)} ms`;
};

// Chromium holds timers back for the first 100 ms or so of a touch; the host
// watches the end of its timed sleeps at each display frame while a finger
// is down. How late those sleeps end: a finger held 150 ms on Yes at the
// title (a key the title ignores), 20 times.
async function measureWakesUnderAFinger(page, fingers) {
  await page.evaluate(() => {
    window.lateness = [];
    window.touchedAt = Infinity;
    document.addEventListener('pointerdown', () => { window.touchedAt = performance.now(); }, true);
    window.plinkvort.testHooks.wakeListeners.push((from, late) => {
      if (from >= window.touchedAt) window.lateness.push(late);
    });
  });
  const yes = await centreOf(page, 'Yes');
  const lateness = [];
  for (let touch = 0; touch < 20; ++touch) {
    await fingers.down(1, yes);
    await page.waitForTimeout(150);
    lateness.push(...await page.evaluate(() => {
      window.touchedAt = Infinity;
      return window.lateness.splice(0);
    }));
    await fingers.up(1);
    await page.waitForTimeout(100);
  }
  if (lateness.length === 0) console.log('sleeps under a finger: none began');
  else console.log(`sleeps under a finger, ${lateness.length} of them, ended late by: ${summary(lateness)}`);
}

// Silences in a game: paused until the output is suspended, then played on
// until the next note resumes it (a game over back at the title is started
// afresh). Each resume gives how long it took and how long after its game
// time the note was heard.
async function measureSilences(page, count) {
  const hooks = () => page.evaluate(() => ({
    resumes: window.plinkvort.testHooks.resumes, last: window.plinkvort.testHooks.lastResume,
    state: window.plinkvort.speaker.context.state,
  }));
  if ((await hooks()).resumes === undefined) {
    console.log('silences: this page keeps its sound output running');
    return;
  }
  const waited = [], latencies = [];
  await tap(page, 'Enter');
  while (waited.length < count) {
    await tap(page, 'KeyP');
    for (let i = 0; i < 40 && (await hooks()).state !== 'suspended'; ++i) await pause(100);
    const seen = (await hooks()).resumes;
    await tap(page, 'KeyP');
    let now = await hooks();
    for (let i = 0; i < 40 && now.resumes === seen; ++i) {
      await pause(100);
      now = await hooks();
    }
    if (now.resumes === seen) {
      await tap(page, 'Enter');
      continue;
    }
    waited.push(now.last.waitedMs);
    latencies.push(now.last.latencyMs);
  }
  const lead = 40;
  const extra = latencies.map((ms) => Math.max(0, ms - lead));
  const within = extra.filter((ms) => ms <= 30).length;
  console.log(`first note after a silence (${count} silences): the output's resume took ${summary(waited)};` +
    ` the note was heard ${summary(latencies)} after its game time (${lead} ms with the output running),` +
    ` later than that by ${summary(extra)}; ${within} of ${count} within 30 ms of it`);
}

const server = await startServer();
const browser = await startBrowser();
try {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const page = await openGame(browser, server.url);
    loads.push(await page.evaluate(() => window.plinkvort.testHooks.firstPictureMs));
    await page.context().close();
  }
  loads.sort((a, b) => a - b);
  const all = loads.map((t) => t.toFixed(0)).join(', ');
  console.log(`page load to first picture: median ${loads[2].toFixed(0)} ms (of ${all} ms)`);
  await pageSizes(browser, server.url);
  await firstPictureOnPhone(browser, server.url);

  // The same measure of an empty page, for comparison.
  const browserPid = await browserPidOf(browser);
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await pause(3000);
  await measure(browserPid, null, 'an empty page');
  await blank.close();

  const page = await openGame(browser, server.url);
  const loaded = performance.now();
  await page.mouse.click(480, 360);  // sound on
  console.log('features:', JSON.stringify(await page.evaluate(() => ({
    WebAssembly: typeof WebAssembly === 'object',
    AudioContext: typeof AudioContext === 'function',
    requestFullscreen: typeof document.documentElement.requestFullscreen === 'function',
    getGamepads: typeof navigator.getGamepads === 'function',
    imageRenderingPixelated: CSS.supports('image-rendering', 'pixelated'),
    userAgent: navigator.userAgent,
  }))));
  await pause(2000 - (performance.now() - loaded));
  await measure(browserPid, page, 'title menu, sound on (2 to 12 s)', 10);
  await pause(16000 - (performance.now() - loaded));
  await measure(browserPid, page, 'the demonstration (from 16 s)');
  await tap(page, 'Escape');
  await page.waitForTimeout(1000);

  await tap(page, 'Enter');
  await page.waitForTimeout(1800);
  const latency = await page.evaluate(() => window.plinkvort.testHooks.lastSoundLatency);
  const context = await page.evaluate(() => ({
    base: window.plinkvort.speaker.context.baseLatency, output: window.plinkvort.speaker.context.outputLatency,
  }));
  const ms = (s) => `${(s * 1000).toFixed(1)} ms`;
  console.log(`sound: from game time to heard ${latency === null ? 'nothing played' : ms(latency)}` +
    ` (the output's own share: base ${ms(context.base)}, output ${ms(context.output)};` +
    ' play_music to the note\'s start adds up to one sound tick, 1.7 ms)');
  await tap(page, 'KeyP');
  await page.waitForTimeout(2000);
  await measure(browserPid, page, 'paused');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await page.waitForTimeout(500);
  await measure(browserPid, page, 'paused and away');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await tap(page, 'KeyP');
  await tap(page, 'KeyQ');
  await tap(page, 'KeyY');
  await page.waitForTimeout(1000);

  if (silences > 0) await measureSilences(page, silences);
  await page.context().close();

  // A phone, the touch buttons shown: what they add at the title and paused,
  // the browser's own style and layout passes while they sit unchanged,
  // beside the game's pictures.
  const phone = await openGame(browser, server.url, undefined, PHONE);
  const pageCdp = await phone.context().newCDPSession(phone);
  await pageCdp.send('Performance.enable');
  const passes = async () => {
    const { metrics } = await pageCdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((metric) => metric.name === name).value;
    return { style: value('RecalcStyleCount'), layout: value('LayoutCount') };
  };
  const passesOver = async (what) => {
    const before = await passes();
    const start = performance.now();
    await measure(browserPid, phone, what);
    const after = await passes();
    const wall = (performance.now() - start) / 1000;
    console.log(`${what}: ${((after.style - before.style) / wall).toFixed(2)} style and ` +
      `${((after.layout - before.layout) / wall).toFixed(2)} layout passes a second`);
  };
  await phone.waitForTimeout(2000);
  await passesOver('phone, title menu, touch buttons shown');
  const fingers = await fingersOn(phone);
  await measureWakesUnderAFinger(phone, fingers);
  await touchTap(phone, fingers, 'Enter');
  await phone.waitForTimeout(1800);
  await touchTap(phone, fingers, 'Pause');
  await phone.waitForTimeout(2000);
  await passesOver('phone, paused, touch buttons shown');
} finally {
  await browser.close();
  server.stop();
}
