// The title menu against the floor, side by side (tools/measure-web.sh floor
// runs this): the game's page in one Chromium and a page that only draws a
// 320 x 200 canvas band 18.2 times a second (tools/measure-floor/) in
// another, each under its own X server and with its own sound server, as a
// desktop without a GPU shows them. Both are clicked (the game's sound on)
// and measured over the same SECONDS, from 3 s after they load (the title's
// demonstration starts at 15 s), RUNS times, each run in fresh pages: the
// CPU and wake-ups of each browser's processes by kind and in all, and the
// title's share of the floor's.
//   node tools/measure-web-floor.mjs [SECONDS [RUNS]]    (defaults 10 and 3)
// PLINKVORT_FLOOR_SIDES is a JSON list of the two sides, the game's first:
// { display, pulseServer, pulseConfig, serverPid } each. PLINKVORT_WEB_DIR
// names the game's page folder (default build-web/page/, the player's).
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, startServer } from '../tests/web/support.mjs';
import { browserPidOf, processUse, useLine } from './measure-processes.mjs';

const seconds = Number(process.argv[2] || 10);
const runs = Number(process.argv[3] || 3);
const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '..');
const gameDir = process.env.PLINKVORT_WEB_DIR || join(repo, 'build-web', 'page');
const sides = JSON.parse(process.env.PLINKVORT_FLOOR_SIDES);
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// A browser on its side's display and sound server, drawing without a GPU.
async function browserOn(side) {
  const browser = await startBrowser({
    headless: false, args: ['--disable-gpu'],
    env: {
      ...process.env, DISPLAY: side.display, PULSE_SERVER: side.pulseServer, PULSE_CLIENTCONFIG: side.pulseConfig,
    },
  });
  return { browser, pid: await browserPidOf(browser), serverPids: side.serverPid ? [side.serverPid] : [] };
}

async function openOn({ browser }, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.mouse.click(480, 360);
  return page;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const servers = [await startServer(gameDir), await startServer(join(repo, 'tools', 'measure-floor'))];
const browsers = [];
try {
  for (const side of sides) browsers.push(await browserOn(side));
  console.log(`the title (${gameDir}) against the floor, side by side: ${runs} runs of ${seconds} s`);
  const ratios = { cpu: [], wakes: [] };
  for (let run = 1; run <= runs; ++run) {
    const pages = await Promise.all(browsers.map((side, i) => openOn(side, servers[i].url)));
    await pause(3000);
    const [title, floor] = (await processUse(browsers.map((b) => ({ browserPid: b.pid, serverPids: b.serverPids })),
      seconds)).map(useLine);
    console.log(`run ${run}, title menu: ${title.text}`);
    console.log(`run ${run}, floor:      ${floor.text}`);
    ratios.cpu.push(title.cpu / floor.cpu);
    ratios.wakes.push(title.wakes / floor.wakes);
    console.log(`run ${run}: the title takes ${ratios.cpu.at(-1).toFixed(2)} x the floor's CPU and ` +
      `${ratios.wakes.at(-1).toFixed(2)} x its wake-ups`);
    await Promise.all(pages.map((page) => page.context().close()));
  }
  console.log(`median of ${runs} runs: the title takes ${median(ratios.cpu).toFixed(2)} x the floor's CPU and ` +
    `${median(ratios.wakes).toFixed(2)} x its wake-ups`);
} finally {
  for (const { browser } of browsers) await browser.close();
  for (const server of servers) server.stop();
}
