// Frame times of the minute of play on an emulated phone (390 x 844 CSS px, isMobile, hasTouch) at pixel ratio 3 and
// 1, and the drawing buffer's size: the figures of docs/web.md's section on phones.
//
//   node tests/web/device-figures.mjs       (after make web and make web-test-deps)
//
// Environment: CHROMIUM, WEB_DIR (as web-test.mjs).
import { launchBrowser, startServer } from './harness.mjs';

const Runs = [
  { name: 'ratio 3, density adapting (as played)', scale: 3, query: '' },
  { name: 'ratio 3, density held at the cap of 2', scale: 3, query: '&density=2' },
  { name: 'ratio 1', scale: 1, query: '' },
];

async function minuteOfPlay(browser, url, run) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: run.scale,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  try {
    await page.goto(new URL(`?script=play-minute&ads=never${run.query}`, url).href, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.knifeDisplay, null, { polling: 50, timeout: 180000 });
    const first = await page.evaluate(() => knife.display());
    // The display goes with the game when it ends: keep the last look at it.
    let last = first;
    const deadline = Date.now() + 15 * 60 * 1000;
    while (Date.now() < deadline) {
      const now = await page.evaluate(() => ({ over: knife.ended !== null || knife.failed !== null,
                                               failed: knife.failed, display: knife.display() }));
      if (now.failed) throw new Error(`the minute of play stopped: ${now.failed}`);
      if (now.over) break;
      last = now.display;
      await page.waitForTimeout(250);
    }
    const stats = await page.evaluate(() => knife.frameStats());
    console.log(`${run.name}: ${stats.frames} frames, median ${stats.median.toFixed(1)} ms, ` +
                `99th percentile ${stats.p99.toFixed(1)} ms, longest ${stats.longest.toFixed(1)} ms; ` +
                `drawing buffer ${first.buffer.join(' x ')} at the start (density ${first.density}), ` +
                `${last.buffer.join(' x ')} at the end (density ${last.density}, ${last.changes} steps), ` +
                `${last.samples} samples, CSS ${last.css.join(' x ')}`);
  } finally {
    await context.close();
  }
}

async function main() {
  const server = await startServer();
  let browser = null;
  try {
    browser = await launchBrowser();
    console.log(`${await browser.version()}, 390 x 844 CSS px, isMobile, hasTouch, ?script=play-minute&ads=never`);
    for (const run of Runs) await minuteOfPlay(browser, server.url, run);
  } finally {
    if (browser) await browser.close();
    server.process.kill('SIGTERM');
  }
}

main().then(
  () => process.exit(0),
  (error) => {
    console.error(`device-figures: ${error.stack || error}`);
    process.exit(1);
  },
);
