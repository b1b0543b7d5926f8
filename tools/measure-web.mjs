// Measurements of the web page in Debian's chromium (tools/measure-web.sh runs
// this): what the page loads and what its service worker keeps, page load to
// first picture (on a desktop window, and on a phone's at its first visit and
// from the worker's cache), the renderer's CPU at the title menu and paused,
// the sound's latency, and the browser features the page relies on; then,
// on a phone with the touch buttons shown, the renderer's CPU and the
// browser's style and layout passes at the title menu and paused.
//   node tools/measure-web.mjs [SECONDS]    (CPU sampled over SECONDS, default 30)
import { openGame, startBrowser, startServer, tap } from '../tests/web/support.mjs';
import { PHONE, fingersOn, touchTap } from '../tests/web/touch_support.mjs';
import { firstPictureOnPhone, pageSizes } from './measure-page-load.mjs';

const seconds = Number(process.argv[2] || 30);
const server = await startServer();
const browser = await startBrowser();

// CPU seconds used so far by the browser's processes of each type.
async function cpuByType(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const total = {};
  for (const process of processInfo) total[process.type] = (total[process.type] || 0) + process.cpuTime;
  return total;
}

async function cpuOver(cdp, page, what) {
  const before = await cpuByType(cdp);
  const frames = page ? await page.evaluate(() => window.plinkvort.testHooks.framesDrawn) : 0;
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const after = await cpuByType(cdp);
  const share = (type) => (((after[type] || 0) - (before[type] || 0)) / seconds * 100).toFixed(2);
  const framesNow = page ? await page.evaluate(() => window.plinkvort.testHooks.framesDrawn) : 0;
  const drawn = page ? `, ${(framesNow - frames) / seconds} pictures drawn a second` : '';
  console.log(`${what}: renderer ${share('renderer')} % of a core, browser ${share('browser')} %, ` +
    `gpu ${share('gpu')} % (over ${seconds} s${drawn})`);
}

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
  const cdp = await browser.newBrowserCDPSession();
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await new Promise((done) => setTimeout(done, 3000));
  await cpuOver(cdp, null, 'an empty page');
  await blank.close();

  const page = await openGame(browser, server.url);
  console.log('features:', JSON.stringify(await page.evaluate(() => ({
    WebAssembly: typeof WebAssembly === 'object',
    AudioContext: typeof AudioContext === 'function',
    requestFullscreen: typeof document.documentElement.requestFullscreen === 'function',
    getGamepads: typeof navigator.getGamepads === 'function',
    imageRenderingPixelated: CSS.supports('image-rendering', 'pixelated'),
    userAgent: navigator.userAgent,
  }))));
  await page.waitForTimeout(2000);
  await cpuOver(cdp, page, 'title menu');

  await page.mouse.click(480, 360);  // sound on
  await tap(page, 'Enter');
  await page.waitForTimeout(1800);
  const latency = await page.evaluate(() => window.plinkvort.testHooks.lastSoundLatency);
  const context = await page.evaluate(() => ({
    base: window.plinkvort.speaker.context.baseLatency, output: window.plinkvort.speaker.context.outputLatency,
  }));
  const ms = (seconds) => `${(seconds * 1000).toFixed(1)} ms`;
  console.log(`sound: from game time to heard ${latency === null ? 'nothing played' : ms(latency)}` +
    ` (the output's own share: base ${ms(context.base)}, output ${ms(context.output)};` +
    ' play_music to the note\'s start adds up to one sound tick, 1.7 ms)');
  await tap(page, 'KeyP');
  await page.waitForTimeout(1000);
  await cpuOver(cdp, page, 'paused');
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
    await cpuOver(cdp, phone, what);
    const after = await passes();
    console.log(`${what}: ${((after.style - before.style) / seconds).toFixed(2)} style and ` +
      `${((after.layout - before.layout) / seconds).toFixed(2)} layout passes a second`);
  };
  await phone.waitForTimeout(2000);
  await passesOver('phone, title menu, touch buttons shown');
  const fingers = await fingersOn(phone);
  await touchTap(phone, fingers, 'Enter');
  await phone.waitForTimeout(1800);
  await touchTap(phone, fingers, 'Pause');
  await phone.waitForTimeout(1000);
  await passesOver('phone, paused, touch buttons shown');
} finally {
  await browser.close();
  server.stop();
}
