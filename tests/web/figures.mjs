// The web build's figures for docs/web.md, on a phone (390 x 844 CSS px, pixel ratio 3, touch) in headless Chromium:
// what the build's files weigh as built and as served (brotli, gzip); a first visit and a repeat visit on a phone
// network (1.6 Mbit/s down, 750 kbit/s up, 150 ms latency): bytes moved, time from navigation to the main scene and
// the loading bar's values over the load; a reload with no network; the frame times of the minute of play at pixel
// ratio 3 and 1, with the drawing buffer's size.
//
//   node tests/web/figures.mjs [--visits N] [--network cdp|link|both] [--no-frames]
//
// The network, two ways: `cdp` is Chromium's own throttling (DevTools' network emulation through a CDP session),
// which slows the page's requests but not its service worker's; `link` paces every byte, the worker's included, on
// a link in front of our server (tests/web/harness.mjs). Bytes are counted on that link in both.
import fs from 'node:fs';
import path from 'node:path';

import {
  launchBrowser, PhoneNetwork, PhoneProfile, recordLoadingBar, startLink, startServer, throttle, webDir,
} from './harness.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const visits = Number(option('--visits', 3));
const networks = option('--network', 'both') === 'both' ? ['cdp', 'link'] : [option('--network', 'both')];
const withFrames = !args.includes('--no-frames');
const Query = '?ads=never';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

function sizes() {
  const rows = fs
    .readdirSync(webDir)
    .filter((name) => !/\.(br|gz)$/.test(name))
    .sort()
    .map((name) => {
      const size = (suffix) => {
        try {
          return fs.statSync(path.join(webDir, name + suffix)).size;
        } catch {
          return null;
        }
      };
      return { name, raw: size(''), br: size('.br') ?? size(''), gzip: size('.gz') ?? size('') };
    });
  const total = rows.reduce((t, r) => ({ name: 'all', raw: t.raw + r.raw, br: t.br + r.br, gzip: t.gzip + r.gzip }),
                            { raw: 0, br: 0, gzip: 0 });
  console.log('| file | as built | brotli (served) | gzip (served) |');
  console.log('| --- | ---: | ---: | ---: |');
  for (const r of [...rows, total]) console.log(`| ${r.name} | ${r.raw} | ${r.br} | ${r.gzip} |`);
}

async function mainScene(page) {
  await page.waitForFunction(() => window.knife && (knife.mainSceneAt !== null || knife.failed !== null), null, {
    polling: 100,
    timeout: 300000,
  });
  const failed = await page.evaluate(() => knife.failed);
  if (failed) throw new Error(`the page could not start the game: ${failed}`);
  // performance.now() counts from the start of the navigation.
  return page.evaluate(() => knife.mainSceneAt);
}

function barStory(bar) {
  // Every half second of the load, the bar's value then, and where it was when it went.
  const story = [];
  const end = bar.length ? bar[bar.length - 1].at : 0;
  for (let t = 0; t <= end + 250; t += 500) {
    const now = bar.filter((b) => b.at <= t).pop();
    story.push(`${(t / 1000).toFixed(1)} s ${now ? (now.gone ? 'gone' : `${Math.round(now.value * 100)}%`) : '-'}`);
  }
  const first = bar.find((b) => b.frames > 0);
  return { story: story.join(', '), firstFrameAt: first ? first.at : null };
}

// One phone: a first visit, a repeat visit once the service worker is active, a reload with no network.
async function phone(browser, server, network) {
  const link = await startLink(server.port, network === 'link' ? PhoneNetwork : null);
  const context = await browser.newContext(PhoneProfile);
  await context.addInitScript(recordLoadingBar);
  const page = await context.newPage();
  const result = {};
  try {
    if (network === 'cdp') await throttle(context, page);
    let down = link.down;
    await page.goto(new URL(Query, link.url).href, { waitUntil: 'load' });
    result.firstMs = await mainScene(page);
    result.bar = barStory(await page.evaluate(() => window.knifeTestBar));
    await page.waitForFunction(
      () => navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === 'activated')),
      null,
      { polling: 250, timeout: 120000 },
    );
    // The worker's own fetches (from the HTTP cache, mostly) are part of the first visit.
    await page.waitForTimeout(1000);
    result.firstBytes = link.down - down;

    down = link.down;
    await page.goto(new URL(Query, link.url).href, { waitUntil: 'load' });
    result.repeatMs = await mainScene(page);
    await page.waitForTimeout(1000);
    result.repeatBytes = link.down - down;

    link.refuse = true;
    await context.setOffline(true);
    await page.reload({ waitUntil: 'load' });
    result.offlineMs = await mainScene(page);
  } finally {
    await context.close();
    link.server.close();
  }
  return result;
}

// The minute of play (scripts/play-minute.script, packed into the page) played to its end; every frame drawn. On
// the phone profile at the given pixel ratio; also the size of the canvas's drawing buffer.
async function frames(browser, url, deviceScaleFactor) {
  const context = await browser.newContext({ ...PhoneProfile, deviceScaleFactor });
  const page = await context.newPage();
  try {
    await page.goto(new URL('?script=play-minute&ads=never&frame-stats=1', url).href, { waitUntil: 'load' });
    await mainScene(page);
    let last = null;
    const deadline = Date.now() + 15 * 60 * 1000;
    while (Date.now() < deadline) {
      const now = await page.evaluate(() => ({ over: knife.ended !== null || knife.failed !== null,
                                               failed: knife.failed, stats: knife.frameStats() }));
      if (now.failed) throw new Error(`the minute of play stopped: ${now.failed}`);
      if (now.over) break;
      last = now.stats;
      await page.waitForTimeout(250);
    }
    if (last) {
      const buffer = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const gl = canvas.getContext('webgl2');
        return gl ? `${gl.drawingBufferWidth} x ${gl.drawingBufferHeight}` : `${canvas.width} x ${canvas.height}`;
      });
      console.log(`\nminute of play at pixel ratio ${deviceScaleFactor} (${last.frames} frames, drawing buffer ${buffer}): ` +
                  `median ${last.median.toFixed(1)} ms, 99th percentile ${last.p99.toFixed(1)} ms, ` +
                  `longest ${last.longest.toFixed(1)} ms`);
    }
  } finally {
    await context.close();
  }
}

async function main() {
  sizes();
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    console.log(`\n${await browser.version()}, phone profile 390 x 844 at 3, ${visits} fresh phones each`);
    for (const network of networks) {
      const runs = [];
      for (let i = 0; i < visits; ++i) runs.push(await phone(browser, server, network));
      const pick = (key) => runs.map((r) => r[key]);
      const range = (key) => `median ${Math.round(median(pick(key)))} (${pick(key).map(Math.round).join(', ')})`;
      console.log(`\n${network === 'cdp' ? "Chromium's throttling (CDP)" : 'the paced link'}, 1.6 Mbit/s down, ` +
                  '750 kbit/s up, 150 ms latency:');
      console.log(`- first visit: ${range('firstBytes')} bytes down; main scene after ${range('firstMs')} ms`);
      console.log(`- repeat visit: ${range('repeatBytes')} bytes down; main scene after ${range('repeatMs')} ms`);
      console.log(`- offline reload: main scene after ${range('offlineMs')} ms`);
      console.log(`- the loading bar, first visit of the first phone (first frame at ${Math.round(runs[0].bar.firstFrameAt)} ms): ` +
                  runs[0].bar.story);
    }
    if (withFrames) for (const ratio of [3, 1]) await frames(browser, server.url, ratio);
  } finally {
    await browser.close();
    server.process.kill('SIGTERM');
  }
}

main().catch((error) => {
  console.error(`figures: ${error.stack || error}`);
  process.exit(1);
});
