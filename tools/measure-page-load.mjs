// What tools/measure-web.mjs measures of the page as a player's browser
// fetches it: the bytes it loads and keeps, and its first picture on a phone.

const bytesText = (bytes) => `${bytes.toLocaleString('en')} B`;

// Every response the page loads at its first visit (until its service worker
// has filled its cache), and the bytes that cache holds.
export async function pageSizes(browser, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  const loaded = [];
  const fileName = (address) => new URL(address).pathname.split('/').pop() || '(the folder)';
  page.on('response', async (response) => {
    loaded.push([fileName(response.url()), (await response.body()).length]);
  });
  await page.goto(url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  const kept = await page.evaluate(async () => {
    const files = [];
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        const bytes = (await (await cache.match(request)).arrayBuffer()).byteLength;
        files.push([new URL(request.url).pathname.split('/').pop(), bytes]);
      }
    }
    return files;
  });
  await context.close();
  const list = (files) => files.map(([name, bytes]) => `${name} ${bytesText(bytes)}`).join(', ');
  const total = (files) => bytesText(files.reduce((sum, [, bytes]) => sum + bytes, 0));
  console.log(`the page loads ${total(loaded)} (${list(loaded)})`);
  console.log(`its service worker keeps ${total(kept)} (${list(kept)})`);
}

// Page load to first picture in a phone's window (390 x 844 CSS pixels at
// 3 device pixels each, with touch), five times at a first visit and five
// times from the service worker's cache.
export async function firstPictureOnPhone(browser, url) {
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const firstPicture = (page) => page.waitForFunction(() => window.plinkvort?.testHooks.firstPictureMs ?? false,
    null, { timeout: 10000 }).then((handle) => handle.jsonValue());
  const median = (times) => {
    const sorted = times.toSorted((a, b) => a - b);
    return `median ${sorted[2].toFixed(0)} ms (of ${sorted.map((t) => t.toFixed(0)).join(', ')} ms)`;
  };
  const first = [], again = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(url);
    first.push(await firstPicture(page));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
    await page.reload();
    again.push(await firstPicture(page));
    await context.close();
  }
  console.log(`on a phone (390 x 844), page load to first picture: first visit ${median(first)}; ` +
    `from the service worker's cache ${median(again)}`);
}
