// The web build's figures for docs/web.md: what a phone downloads (raw, gzip -9, brotli -q 11), the time from
// asking for the page to the main scene in headless Chromium (fresh profile each time: a first play), and the
// frame times of the minute-of-play script played in the page.
//
//   node tests/web/figures.mjs [--loads N] [--no-frames]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, startServer, webDir } from './harness.mjs';

const args = process.argv.slice(2);
const loads = Number(args[args.indexOf('--loads') + 1]) || 5;
const withFrames = !args.includes('--no-frames');

function compressedSize(tool, toolArgs, file) {
  try {
    return execFileSync(tool, [...toolArgs, file], { maxBuffer: 1 << 30 }).length;
  } catch {
    return null;
  }
}

function kib(bytes) {
  return bytes == null ? 'n/a' : `${(bytes / 1024).toFixed(1)} KiB`;
}

function percentile(sorted, p) {
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

function sizes() {
  const files = fs
    .readdirSync(webDir)
    .filter((name) => /\.(html|js|wasm|data)$/.test(name))
    .sort();
  const rows = files.map((name) => {
    const file = path.join(webDir, name);
    return {
      name,
      raw: fs.statSync(file).size,
      gzip: compressedSize('gzip', ['-9', '-c'], file),
      brotli: compressedSize('brotli', ['-q', '11', '-c'], file),
    };
  });
  const total = { name: 'total', raw: 0, gzip: 0, brotli: 0 };
  for (const row of rows)
    for (const key of ['raw', 'gzip', 'brotli'])
      total[key] = total[key] == null || row[key] == null ? null : total[key] + row[key];
  return [...rows, total];
}

async function startTimes(browser, url) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
    const page = await context.newPage();
    await page.goto(new URL('?ads=never', url).href, { waitUntil: 'load' });
    await page.waitForFunction(() => window.knife && (knife.mainSceneAt !== null || knife.failed !== null), null, {
      polling: 100,
      timeout: 180000,
    });
    const failed = await page.evaluate(() => knife.failed);
    if (failed) throw new Error(`the page could not start the game: ${failed}`);
    // performance.now() counts from the start of the navigation.
    times.push(
      await page.evaluate(() => ({
        main: knife.mainSceneAt,
        storage: Module.knifeStorage ? Module.knifeStorage.readyMs : null,
      })),
    );
    await context.close();
  }
  return times;
}

// The minute of play (scripts/play-minute.script, packed into the page) played to its end; every frame drawn.
async function frames(browser, url) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  try {
    await page.goto(new URL('?script=play-minute&ads=never&frame-stats=1', url).href, { waitUntil: 'load' });
    await page.waitForFunction(() => window.knife && (knife.mainSceneAt !== null || knife.failed !== null), null, {
      polling: 100,
      timeout: 180000,
    });
    // The times go with the game when it ends: keep the last look at them, and the game's own summary line.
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
    const summary = lines.filter((line) => /median/i.test(line));
    if (summary.length) console.log(`\nthe game's summary: ${summary[summary.length - 1]}`);
    if (last) {
      console.log(`minute of play (as last read, ${last.frames} frames): median ${last.median.toFixed(2)} ms, ` +
                  `99th percentile ${last.p99.toFixed(2)} ms, longest ${last.longest.toFixed(1)} ms`);
    }
  } finally {
    await context.close();
  }
}

async function main() {
  const table = sizes();
  console.log('| file | raw | gzip -9 | brotli -q 11 |');
  console.log('|---|---|---|---|');
  for (const row of table)
    console.log(`| ${row.name} | ${kib(row.raw)} | ${kib(row.gzip)} | ${kib(row.brotli)} |`);

  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const times = await startTimes(browser, server.url);
    const main = times.map((t) => t.main).sort((a, b) => a - b);
    const ready = times.map((t) => t.storage).filter((t) => t != null).sort((a, b) => a - b);
    console.log(`\nmain scene after ${loads} fresh loads: median ${percentile(main, 50).toFixed(0)} ms, ` +
                `range ${main[0].toFixed(0)}-${main[main.length - 1].toFixed(0)} ms`);
    if (ready.length)
      console.log(`save folder filled from IndexedDB (main() may start): median ${percentile(ready, 50).toFixed(0)} ms`);
    if (withFrames) await frames(browser, server.url);
  } finally {
    await browser.close();
    server.process.kill('SIGTERM');
  }
}

main().catch((error) => {
  console.error(`figures: ${error.stack || error}`);
  process.exit(1);
});
