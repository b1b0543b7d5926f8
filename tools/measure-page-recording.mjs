// Measures the page's recording: bytes per minute at the title, and in a
// game played by following the ball with Left and Right, as a player would
// (tools/measure-page-recording.sh runs this). Each recording taken is also
// replayed by the headless runner, which must play it to its end.
//   node tools/measure-page-recording.mjs [MINUTES]    (each part lasts MINUTES, default 1)
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { replayHeadless } from '../tests/web/recordings.mjs';
import { canvasPixels, openGame, paddleLeft, startBrowser, startServer, tap } from '../tests/web/support.mjs';

const minutes = Number(process.argv[2] || 1);
const server = await startServer();
const browser = await startBrowser();
const work = mkdtempSync(join(tmpdir(), 'plinkvort-measure-'));

// The run's recording so far, checked by a headless replay.
async function recording(page, name) {
  const data = await page.evaluate(async () => btoa(String.fromCharCode(...await window.plinkvort.run.recording())));
  const bytes = Buffer.from(data, 'base64');
  const file = join(work, `${name}.pvr`);
  writeFileSync(file, bytes);
  const replay = replayHeadless(file);
  if (replay.status !== 0) throw new Error(`the runner's replay of ${name} failed: ${replay.stderr}`);
  return bytes.length;
}

// The ball's centre (colour index 29, [202, 202, 202]) above the paddle, or null.
async function ballX(page) {
  const canvas = await canvasPixels(page);
  for (let y = 186; y >= 20; --y)
    for (let x = 12; x < 308; ++x) {
      const at = (y * canvas.width + x) * 4;
      if (canvas.rgba[at] === 202 && canvas.rgba[at + 1] === 202 && canvas.rgba[at + 2] === 202) return x;
    }
  return null;
}

// Follows the ball for `ms`: Right held while it is right of the paddle's
// middle, Left while left. Answers how many keys went down.
async function follow(page, ms) {
  const until = Date.now() + ms;
  let held = null, downs = 0;
  while (Date.now() < until) {
    const ball = await ballX(page), left = await paddleLeft(page);
    let want = null;
    if (ball !== null && left >= 0) want = ball > left + 20 ? 'ArrowRight' : ball < left + 10 ? 'ArrowLeft' : null;
    if (want !== held) {
      if (held) await page.keyboard.up(held);
      if (want) {
        await page.keyboard.down(want);
        downs += 1;
      }
      held = want;
    }
    await page.waitForTimeout(20);
  }
  if (held) await page.keyboard.up(held);
  return downs;
}

const perMinute = (bytes) => `${(bytes / minutes).toFixed(0)} bytes a minute`;

try {
  const page = await openGame(browser, server.url);
  const start = await recording(page, 'start');
  await page.waitForTimeout(minutes * 60000);
  const title = await recording(page, 'title');
  console.log(`page recording at the title: ${perMinute(title - start)} (over ${minutes} min; the first picture ` +
    `${start} bytes)`);
  await tap(page, 'Enter');
  await page.waitForTimeout(1500);
  const before = await recording(page, 'game-start');
  const downs = await follow(page, minutes * 60000);
  const game = await recording(page, 'game');
  console.log(`page recording in a game: ${perMinute(game - before)} (over ${minutes} min, ` +
    `${(downs / minutes).toFixed(0)} presses of Left or Right a minute); the whole run ${game} bytes`);
} finally {
  await browser.close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
