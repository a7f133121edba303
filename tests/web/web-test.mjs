// Plays the web build in headless Chromium as a phone player would: the page loads, the main scene comes up, taps
// on the canvas claim the day's gift and throw a knife that sticks, the save reaches IndexedDB and is found again
// after a reload. Also: a broken save in IndexedDB is kept aside and play goes on from the previous one, and a
// browser that keeps nothing still plays and says so once. And the page as an app on a phone: what the server sends
// (compressed, cached by hashed name), the loading bar on a phone network, a repeat visit from the cache, a reload
// with no network, the manifest and its icons, a new build taken at the next start and never mixed with the old one,
// no builder's path in the files, and the tree as clean after the run as before it.
//
// Environment: CHROMIUM (the browser; else `chromium` on PATH), WEB_DIR (default build/web), WEB_SCREENSHOT
// (default build/web-test/web.png), WEB_TEST_CASES (a comma-separated part of the cases, by their names in main()).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  here, launchBrowser, PhoneNetwork, PhoneProfile, recordLoadingBar, root, startLink, startServer, tapUntilClosed, webDir,
} from './harness.mjs';

const screenshotPath = path.resolve(root, process.env.WEB_SCREENSHOT || path.join('build', 'web-test', 'web.png'));
// The game's reference canvas, letterboxed into the page's canvas.
const Reference = { w: 540, h: 960 };
// The save folder in the page and the IndexedDB database behind it (emscripten's IDBFS names it after the folder).
const DataDir = '/save';
const SaveKey = `${DataDir}/GameData.json`;
const StartTimeoutMs = 180000;

const failures = [];
let currentCase = '';
function check(condition, message) {
  if (!condition) failures.push(`${currentCase}: ${message}`);
  return condition;
}
function log(line) {
  console.log(`web-test: ${line}`);
}

// --- pictures -------------------------------------------------------------------------------------------------

// The pixels of a PNG as Chromium writes them: 8-bit RGB or RGBA, not interlaced.
function decodePng(bytes) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0)
        throw new Error(`PNG of a kind this test does not read (depth ${depth}, colour type ${colour})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = value & 255;
    }
  }
  return { width, height, channels, pixels };
}

// How many colours the picture has (to 4 bits a channel), the share of the commonest one and of black.
function colourSpread(png) {
  const counts = new Map();
  const total = png.width * png.height;
  for (let i = 0; i < total; ++i) {
    const o = i * png.channels;
    const key = ((png.pixels[o] >> 4) << 8) | ((png.pixels[o + 1] >> 4) << 4) | (png.pixels[o + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return { colours: counts.size, commonest: Math.max(...counts.values()) / total, black: (counts.get(0) || 0) / total };
}

// --- the page -------------------------------------------------------------------------------------------------

// Every call the page makes to navigator.vibrate, kept in window.knifeTestVibrations.
function recordVibrations() {
  window.knifeTestVibrations = [];
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value: function (pattern) {
      window.knifeTestVibrations.push(pattern);
      return true;
    },
  });
}

async function state(page) {
  return page.evaluate(() => (window.Module && Module.knifeState ? Module.knifeState() : null));
}

async function waitForState(page, predicateSource, what, timeout = 15000) {
  try {
    await page.waitForFunction(
      (source) => {
        if (!window.Module || !Module.knifeState) return false;
        return new Function('s', `return (${source});`)(Module.knifeState());
      },
      predicateSource,
      { polling: 'raf', timeout },
    );
    return true;
  } catch (error) {
    check(false, `${what}: not seen within ${timeout / 1000} s (state: ${JSON.stringify(await state(page))})`);
    return false;
  }
}

// No simulated start-up advertisement; the game's trace kept in the page.
const Query = '?ads=never&trace=1';

async function waitForMainScene(page) {
  await page.waitForFunction(
    () => (window.knife && knife.failed) || (window.Module && Module.knifeState && Module.knifeState().mainScene),
    null,
    { polling: 'raf', timeout: StartTimeoutMs },
  );
  const failed = await page.evaluate(() => window.knife.failed);
  if (failed) throw new Error(`the page could not start the game: ${failed}`);
}

// Loads the page and waits for the main scene; the milliseconds from the start of the navigation.
async function openGame(page, url) {
  await page.goto(new URL(Query, url).href, { waitUntil: 'load' });
  await waitForMainScene(page);
  return page.evaluate(() => performance.now());
}

// The game's trace records of a kind, from the page's file system.
async function traceRecords(page, kind) {
  const text = await page.evaluate(() => window.knife.readTrace());
  return text
    .split('\n')
    .filter((line) => line.trim())
    .map((line) => JSON.parse(line))
    .filter((record) => record.kind === kind);
}

// Where a point of the reference canvas is on the page, through the letterbox the game draws with.
async function pagePoint(page, x, y) {
  const box = await page.locator('canvas').first().boundingBox();
  const scale = Math.min(box.width / Reference.w, box.height / Reference.h);
  const left = box.x + (box.width - Reference.w * scale) / 2;
  const top = box.y + (box.height - Reference.h * scale) / 2;
  return { x: left + x * scale, y: top + y * scale };
}

// A finger on the centre of the named widget; false when the game shows no such widget.
async function tapWidget(page, name) {
  const place = await page.evaluate((n) => Module.knifeWidget(n), name);
  if (!check(place, `no widget "${name}" on screen to tap`)) return false;
  const point = await pagePoint(page, place.x + place.w / 2, place.y + place.h / 2);
  await page.touchscreen.tap(point.x, point.y);
  return true;
}

async function flushesSettled(page) {
  await page.waitForFunction(
    () => Module.knifeStorage && Module.knifeStorage.ready && !Module.knifeStorage.inFlight,
    null,
    { polling: 100, timeout: 15000 },
  );
}

// The page's IndexedDB files under the save folder: name → text.
async function storedFiles(page) {
  return page.evaluate(
    (dataDir) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open(dataDir);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) return resolve({});
          const files = {};
          const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
          cursor.onsuccess = () => {
            const entry = cursor.result;
            if (!entry) {
              db.close();
              return resolve(files);
            }
            if (entry.value.contents) files[entry.key] = new TextDecoder().decode(entry.value.contents);
            entry.continue();
          };
          cursor.onerror = () => reject(cursor.error);
        };
      }),
    DataDir,
  );
}

// Writes files into the page's IndexedDB as the game's storage keeps them, before the game starts.
async function seedFiles(page, url, files) {
  await page.goto(new URL('no-such-page-seed', url).href);
  await page.evaluate(
    ({ dataDir, files }) =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open(dataDir, 21);
        open.onupgradeneeded = () => {
          const store = open.result.createObjectStore('FILE_DATA');
          store.createIndex('timestamp', 'timestamp', { unique: false });
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const transaction = db.transaction('FILE_DATA', 'readwrite');
          const store = transaction.objectStore('FILE_DATA');
          for (const [name, text] of Object.entries(files))
            store.put(
              { timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(text) },
              `${dataDir}/${name}`,
            );
          transaction.oncomplete = () => {
            db.close();
            resolve();
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
    { dataDir: DataDir, files },
  );
}

async function newPage(browser, { initScripts = [] } = {}) {
  const context = await browser.newContext({
    viewport: { width: 540, height: 960 },
    deviceScaleFactor: 1,
    hasTouch: true,
    isMobile: true,
  });
  await context.addInitScript(recordVibrations);
  for (const script of initScripts) await context.addInitScript(script);
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));
  return { context, page, consoleLines };
}

// --- cases ----------------------------------------------------------------------------------------------------

const figures = {};

async function playAndReload(browser, url) {
  currentCase = 'play, save, reload';
  const { context, page, consoleLines } = await newPage(browser);
  try {
    figures.mainSceneMs = await openGame(page, url);
    log(`main scene ${Math.round(figures.mainSceneMs)} ms after the page was asked for`);
    const first = await state(page);
    check(first.dailyGifts && first.dailyGifts.unlocked === 1 && first.dailyGifts.picked === 0,
          `a first play has one daily gift to claim: ${JSON.stringify(first.dailyGifts)}`);

    // The day's gift: coins in the wallet and a save that can be told from a first play's.
    await waitForState(page, 's.screens.includes("DailyGiftScreen")', 'the daily gifts of a first play');
    await page.waitForTimeout(500);  // the screen's entrance
    if (!(await tapWidget(page, 'DailyGift1'))) return;
    if (!(await waitForState(page, 's.coins > 0 && s.dailyGifts.picked === 1', 'the claimed gift\'s coins'))) return;
    await tapUntilClosed(page, () => tapWidget(page, 'DailyGiftClose'),
                         async () => (await state(page)).screens.includes('DailyGiftScreen'));
    await waitForState(page, '!s.screens.includes("DailyGiftScreen")', 'the daily gifts closed');

    const before = await state(page);
    const vibrationsBefore = await page.evaluate(() => window.knifeTestVibrations.length);
    const soundsBefore = (await traceRecords(page, 'sound')).length;
    await tapWidget(page, 'PlayArea');
    await waitForState(page,
                       `s.knifeCount === ${before.knifeCount - 1} && s.litHitMarks === ${before.litHitMarks + 1}`,
                       'a thrown knife stuck in the target');
    const sounds = (await traceRecords(page, 'sound')).slice(soundsBefore).map((record) => record.name);
    check(sounds.includes('KnifeThrow') && sounds.includes('TargetHit') && !sounds.includes('ObstacleHit'),
          `the trace shows a throw that sticks: ${JSON.stringify(sounds)}`);
    const pulses = (await page.evaluate(() => window.knifeTestVibrations)).slice(vibrationsBefore);
    check(pulses.length === 1 && pulses[0] >= 10 && pulses[0] <= 25,
          `one short vibration for the stick, got ${JSON.stringify(pulses)}`);

    // The page hidden: the game's pause notification, which saves, and the save goes to IndexedDB.
    await flushesSettled(page);
    const flushesBefore = await page.evaluate(() => Module.knifeStorage.flushes);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForTimeout(300);
    await page.evaluate(() => {
      delete document.visibilityState;
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await flushesSettled(page);
    check((await page.evaluate(() => Module.knifeStorage.flushes)) > flushesBefore,
          'the page hidden saved the game into IndexedDB');
    const played = await state(page);

    const files = await storedFiles(page);
    let saved = null;
    try {
      saved = JSON.parse(files[SaveKey]);
    } catch {}
    if (check(saved, `no readable ${SaveKey} in IndexedDB: ${Object.keys(files).join(', ') || 'nothing stored'}`)) {
      check(saved.PlayerData.Money === played.coins,
            `the stored coins ${saved.PlayerData.Money} are the wallet's ${played.coins}`);
      check(saved.DailyGiftsData.PickedGifts === 1, 'the stored save has the claimed gift');
    }

    {
      // The wallet counts up to the gift's coins and the chips settle first.
      await page.waitForTimeout(2000);
      fs.mkdirSync(path.dirname(screenshotPath), { recursive: true });
      const picture = await page.screenshot({ path: screenshotPath });
      const spread = colourSpread(decodePng(picture));
      check(spread.colours >= 40 && spread.commonest < 0.9,
            `the picture is not blank: ${spread.colours} colours, the commonest on ` +
              `${Math.round(spread.commonest * 100)}% of it`);
      // The play field's backdrop fills the page: black shows a part of the picture the frame never drew (a
      // multisampled resolve that wrote more or less than it was asked to).
      check(spread.black < 0.02, `the backdrop fills the picture: ${(spread.black * 100).toFixed(1)}% of it is black`);
      log(`screenshot ${path.relative(root, screenshotPath)}: ${spread.colours} colours, ` +
          `${(spread.black * 100).toFixed(1)}% black`);
    }

    await page.reload({ waitUntil: 'load' });
    await waitForMainScene(page);
    const again = await state(page);
    check(again.coins === played.coins && again.dailyGifts.picked === 1 &&
            JSON.stringify(again.levels) === JSON.stringify(played.levels) &&
            JSON.stringify(again.ownedKnives) === JSON.stringify(played.ownedKnives),
          `after the reload the save is found again: coins ${again.coins} (were ${played.coins}), ` +
            `gifts claimed ${again.dailyGifts.picked}, levels ${JSON.stringify(again.levels)}`);
    check(!again.screens.includes('DailyGiftScreen'), 'no daily gift to claim again after the reload');
    check(!consoleLines.some((line) => line.includes('progress ends with the page')),
          'a browser with IndexedDB is not told that progress is lost');
  } finally {
    const errors = consoleLines.filter((line) => line.startsWith('page error'));
    check(errors.length === 0, `errors on the page: ${errors.join(' | ')}`);
    await context.close();
  }
}

async function brokenSaveKeptAside(browser, url) {
  currentCase = 'broken save in IndexedDB';
  const { context, page } = await newPage(browser);
  try {
    const good = JSON.parse(fs.readFileSync(path.join(here, 'fixtures', 'GameData.json'), 'utf8'));
    await seedFiles(page, url, {
      'GameData.json': '{"ShopData":{"CurrentKnifeIndex":0,"Opened',
      'GameData.json.bak': JSON.stringify(good),
    });
    await openGame(page, url);
    const loaded = await state(page);
    check(loaded.coins === good.PlayerData.Money,
          `play goes on from the previous save: coins ${loaded.coins}, the backup has ${good.PlayerData.Money}`);
    await flushesSettled(page);
    const files = await storedFiles(page);
    const aside = Object.keys(files).filter((name) => name.startsWith(`${SaveKey}.broken-`));
    check(aside.length === 1 && files[aside[0]].startsWith('{"ShopData":{"CurrentKnifeIndex":0,"Opened'),
          `the broken save kept aside as it was: ${Object.keys(files).join(', ')}`);
    let rewritten = null;
    try {
      rewritten = JSON.parse(files[SaveKey]);
    } catch {}
    check(rewritten && rewritten.PlayerData.Money === good.PlayerData.Money,
          'a good save is back in place of the broken one');
  } finally {
    await context.close();
  }
}

// The text of the page's note on storage when it appears (in the page, before any of its scripts).
function recordStorageNote() {
  window.knifeTestStorageNote = null;
  new MutationObserver(() => {
    const note = document.getElementById('knife-storage-note');
    if (note && window.knifeTestStorageNote === null) window.knifeTestStorageNote = note.textContent;
  }).observe(document, { childList: true, subtree: true });
}

// Browsers that keep nothing: no IndexedDB at all, or one that refuses to open.
const NoStorage = [
  {
    name: 'no IndexedDB',
    script: () => Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined }),
  },
  {
    name: 'IndexedDB refused',
    script: () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The user denied permission to access the database.', 'SecurityError');
      };
    },
  },
];

async function playsWithoutStorage(browser, url, variant) {
  currentCase = variant.name;
  const { context, page, consoleLines } = await newPage(browser, { initScripts: [variant.script, recordStorageNote] });
  try {
    await openGame(page, url);
    // Shown as the game starts loading and faded out a few seconds later: a busy machine may be past that by now.
    const note = await page.evaluate(() => window.knifeTestStorageNote);
    check(note && note.includes('progress ends with the page'), `the player is told progress is not kept: ${note}`);
    check(consoleLines.filter((line) => line.includes('progress ends with the page')).length === 1,
          'said once in the console');
    await waitForState(page, 's.screens.includes("DailyGiftScreen")', 'the daily gifts of a first play');
    await tapUntilClosed(page, () => tapWidget(page, 'DailyGiftClose'),
                         async () => (await state(page)).screens.includes('DailyGiftScreen'));
    await waitForState(page, 's.throwAllowed && !s.screens.includes("DailyGiftScreen")', 'play ready');
    const before = await state(page);
    await tapWidget(page, 'PlayArea');
    await waitForState(page, `s.litHitMarks === ${before.litHitMarks + 1}`, 'a knife sticks all the same');
    check(await page.evaluate(() => Module.knifeStorage.lasting === false), 'the storage says it keeps nothing');
    const errors = consoleLines.filter((line) => line.startsWith('page error'));
    check(errors.length === 0, `errors on the page: ${errors.join(' | ')}`);
  } finally {
    await context.close();
  }
}


// --- the page as an app ---------------------------------------------------------------------------------------

// The build's own description of itself, from the index.html it serves.
function buildOf(dir) {
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const tag = page.match(/<script type="application\/json" id="knife-build">([^<]*)<\/script>/);
  if (!tag) throw new Error(`${dir}/index.html has no build description`);
  return JSON.parse(tag[1]);
}

// What our server sends for each kind of file, asked as a browser would, with and without compression.
async function serverHeaders(url) {
  currentCase = 'server headers';
  const build = buildOf(webDir);
  const cases = [
    { name: build.files.wasm.name, accept: 'gzip, deflate, br', encoding: 'br', cache: /immutable/, type: 'application/wasm' },
    { name: build.files.data.name, accept: 'gzip, deflate', encoding: 'gzip', cache: /max-age=31536000/ },
    { name: build.files.js.name, accept: 'br;q=0, gzip', encoding: 'gzip', cache: /immutable/ },
    { name: build.files.js.name, accept: '', encoding: null, cache: /immutable/ },
    { name: '', accept: 'br', encoding: 'br', cache: /^no-cache$/, type: 'text/html' },
    { name: 'sw.js', accept: 'gzip', encoding: 'gzip', cache: /^no-cache$/ },
    { name: 'manifest.webmanifest', accept: 'br', encoding: 'br', cache: /^no-cache$/, type: 'application/manifest+json' },
  ];
  for (const c of cases) {
    const response = await fetch(new URL(c.name, url), { headers: { 'Accept-Encoding': c.accept } });
    const body = Buffer.from(await response.arrayBuffer());
    const what = `${c.name || '/'} with Accept-Encoding "${c.accept}"`;
    check(response.status === 200, `${what}: status ${response.status}`);
    check((response.headers.get('content-encoding') || null) === c.encoding,
          `${what}: Content-Encoding ${response.headers.get('content-encoding')}, expected ${c.encoding}`);
    check(/accept-encoding/i.test(response.headers.get('vary') || ''), `${what}: no Vary: Accept-Encoding`);
    check(c.cache.test(response.headers.get('cache-control') || ''),
          `${what}: Cache-Control "${response.headers.get('cache-control')}"`);
    if (c.type) check((response.headers.get('content-type') || '').startsWith(c.type),
                      `${what}: Content-Type ${response.headers.get('content-type')}`);
    // fetch() decodes: what arrives must be the file itself, whatever the coding.
    const file = fs.readFileSync(path.join(webDir, c.name || 'index.html'));
    check(body.equals(file), `${what}: the decoded body is not the file (${body.length} against ${file.length} bytes)`);
  }
  const again = await fetch(new URL('sw.js', url));
  const revalidated = await fetch(new URL('sw.js', url), { headers: { 'If-None-Match': again.headers.get('etag') } });
  check(revalidated.status === 304, `a revalidated sw.js with its ETag: status ${revalidated.status}`);
  // Nothing outside the folder, and the compressed copies only through Content-Encoding.
  for (const name of ['/../README.md', '/%2e%2e/README.md', '/..%2fREADME.md', `/${build.files.wasm.name}.br`, '/no-such-file.js']) {
    const status = await new Promise((resolve, reject) => {
      http.get({ host: '127.0.0.1', port: new URL(url).port, path: name }, (response) => {
        response.resume();
        resolve(response.statusCode);
      }).on('error', reject);
    });
    check(status === 404, `${name}: status ${status}, not 404`);
  }
}

// Polls `fn` in the page until it answers true, through reloads of the page.
async function eventually(page, fn, arg, what, timeout = 30000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    try {
      if (await page.evaluate(fn, arg)) return true;
    } catch {}
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  return check(false, `${what}: not within ${timeout / 1000} s`);
}

// The hashed files the page's document asked for (its preloads and fetches), by name.
async function documentFiles(page) {
  return page.evaluate(() =>
    performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.split('/').pop())
      .filter((name) => /\.[0-9a-f]{16}\.[a-z0-9]+$/.test(name)));
}

// The characters a TrueType font maps to a glyph, from its cmap (format 4, the one for the Basic Multilingual Plane).
function mappedCharacters(font) {
  const tables = font.readUInt16BE(4);
  let cmap = -1;
  for (let i = 0; i < tables; ++i) {
    if (font.toString('latin1', 12 + 16 * i, 16 + 16 * i) === 'cmap') cmap = font.readUInt32BE(20 + 16 * i);
  }
  if (cmap < 0) throw new Error('a font without a cmap');
  const mapped = new Set();
  for (let i = 0; i < font.readUInt16BE(cmap + 2); ++i) {
    const at = cmap + font.readUInt32BE(cmap + 4 + 8 * i + 4);
    if (font.readUInt16BE(at) !== 4) continue;
    const segments = font.readUInt16BE(at + 6) / 2;
    const ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
    for (let s = 0; s < segments; ++s) {
      const end = font.readUInt16BE(ends + 2 * s), start = font.readUInt16BE(starts + 2 * s);
      const delta = font.readUInt16BE(deltas + 2 * s), range = font.readUInt16BE(ranges + 2 * s);
      for (let c = start; c <= end && c !== 0xffff; ++c) {
        let glyph = range === 0 ? c : font.readUInt16BE(ranges + 2 * s + range + 2 * (c - start));
        if (range !== 0 && glyph === 0) continue;
        glyph = (glyph + delta) & 0xffff;
        if (glyph !== 0) mapped.add(c);
      }
    }
  }
  return mapped;
}

// Every character the game may draw is in the fonts the page ships: printable ASCII and every other character
// written in content/ or the C++ sources (as itself or as a \u escape), where the full system font has it.
function fontsKeepDrawnCharacters() {
  currentCase = 'fonts';
  const drawn = new Set();
  for (let c = 0x20; c < 0x7f; ++c) drawn.add(c);
  const files = [];
  const walk = (dir, keep) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full, keep);
      else if (keep(entry.name)) files.push(full);
    }
  };
  walk(path.join(root, 'content'), (name) => name.endsWith('.json'));
  walk(path.join(root, 'src'), (name) => /\.(cpp|h)$/.test(name));
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8');
    for (const c of text) if (c.codePointAt(0) > 0x7e && (c === ' ' || !/[\p{C}\p{Z}]/u.test(c))) drawn.add(c.codePointAt(0));
    for (const m of text.matchAll(/\\u([0-9a-fA-F]{4})/g)) drawn.add(parseInt(m[1], 16));
  }
  const build = buildOf(webDir);
  const script = fs.readFileSync(path.join(webDir, build.files.js.name), 'utf8');
  const packed = script.match(/loadPackage\((\{"files":\[.*?\],"remote_package_size":\d+,"package_uuid":"[^"]+"\})\)/);
  if (!check(packed, 'the game script lists no packed files')) return;
  const data = fs.readFileSync(path.join(webDir, build.files.data.name));
  for (const name of ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf']) {
    const entry = JSON.parse(packed[1]).files.find((f) => f.filename.endsWith('/' + name));
    if (!check(entry, `${name} is not packed`)) continue;
    const shipped = mappedCharacters(data.subarray(entry.start, entry.end));
    const full = mappedCharacters(fs.readFileSync(path.join('/usr/share/fonts/truetype/dejavu', name)));
    const lost = [...drawn].filter((c) => full.has(c) && !shipped.has(c));
    check(lost.length === 0, `${name} as shipped lacks ${lost.map((c) => 'U+' + c.toString(16).toUpperCase()).join(' ')}`);
    check(entry.end - entry.start < 100000, `${name} is cut (${entry.end - entry.start} bytes)`);
  }
  log(`fonts: ${drawn.size} characters the game may draw, all in the shipped fonts`);
}

// No file of the build holds the path of the tree it was built in.
function noBuilderPath() {
  currentCase = 'builder path';
  for (const name of fs.readdirSync(webDir)) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    check(!bytes.includes(Buffer.from(root)), `${name} holds ${root}`);
  }
}

// The game's files a page asked for, by name, and whether its service worker answered.
function watchRequests(page) {
  const seen = [];
  page.on('response', (response) => {
    const name = new URL(response.url()).pathname.split('/').pop();
    seen.push({ name, fromWorker: response.fromServiceWorker(), encoding: response.headers()['content-encoding'] });
  });
  return seen;
}

async function waitForWorker(page, what, predicate) {
  try {
    await page.waitForFunction(predicate, null, { polling: 200, timeout: 60000 });
    return true;
  } catch {
    check(false, `${what}: not within 60 s`);
    return false;
  }
}

// One phone, from its first visit on: on the phone network the loading bar follows the download and the start-up;
// a second visit comes from the cache; a reload with no network plays; then a new build is taken at the next start.
async function phoneVisits(browser, server) {
  const build = buildOf(webDir);
  const gameFiles = Object.values(build.files).map((f) => f.name);
  // The phone's network on the link, where it also holds back the service worker's fetches and serves first come
  // first: harder on the bar than Chromium's own throttling, which shares the line between requests.
  const link = await startLink(server.port, PhoneNetwork);
  const context = await browser.newContext(PhoneProfile);
  await context.addInitScript(recordLoadingBar);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  const seen = watchRequests(page);
  try {
    currentCase = 'first visit on a phone network';
    const session = await context.newCDPSession(page);
    await session.send('Network.enable');
    const transferred = new Map();
    session.on('Network.responseReceived', (e) => transferred.set(e.requestId, { url: e.response.url }));
    session.on('Network.loadingFinished', (e) => {
      if (transferred.has(e.requestId)) transferred.get(e.requestId).bytes = e.encodedDataLength;
    });
    const started = Date.now();
    await page.goto(new URL(Query, link.url).href, { waitUntil: 'load' });
    await waitForMainScene(page);
    log(`first visit on 1.6 Mbit/s: main scene after ${Date.now() - started} ms, ${link.down} bytes down`);
    // The budget of a phone's first visit.
    check(link.down < 2e6, `a first visit moved ${link.down} bytes down, more than 2 MB`);
    for (const kind of ['js', 'wasm', 'data']) {
      const file = build.files[kind];
      const got = seen.find((r) => r.name === file.name);
      check(got && ['br', 'gzip'].includes(got.encoding), `${file.name} came compressed: ${got && got.encoding}`);
      if (got) log(`${file.name}: Content-Encoding ${got.encoding}`);
      const entry = [...transferred.values()].find((t) => t.url.endsWith(file.name));
      check(entry && entry.bytes > 0 && entry.bytes < file.size * 0.7,
            `${file.name}: ${entry && entry.bytes} bytes moved for ${file.size} as built`);
    }
    const timings = await page.evaluate((names) => names.map((name) => {
      const entry = performance.getEntriesByType('resource').find((e) => e.name.endsWith(name));
      return entry ? { name, start: entry.startTime, end: entry.responseEnd } : { name };
    }), gameFiles);
    const js = timings.find((t) => t.name === build.files.js.name);
    for (const t of timings)
      check(t.start !== undefined && t.start < js.end,
            `${t.name} started at ${Math.round(t.start)} ms, before the .js had arrived (${Math.round(js.end)} ms)`);

    // The bar: never back, moving through the download, full only once the game has drawn.
    const bar = await page.evaluate(() => window.knifeTestBar);
    const lastByte = Math.max(...timings.map((t) => t.end || 0));
    check(bar.every((b, i) => i === 0 || b.value >= bar[i - 1].value), `the bar went back: ${JSON.stringify(bar)}`);
    check(bar.filter((b) => b.value >= 1 || b.gone).every((b) => b.frames > 0),
          `the bar was full or gone before the first frame: ${JSON.stringify(bar.filter((b) => b.frames === 0).slice(-3))}`);
    const during = bar.filter((b) => b.at < lastByte);
    check(new Set(during.map((b) => Math.round(b.value * 100))).size >= 10,
          `the bar moved in at least 10 steps during the download: ${during.length} changes`);
    const atHalf = during.filter((b) => b.at <= lastByte / 2).pop();
    check(atHalf && atHalf.value > 0.1 && atHalf.value < 0.8,
          `halfway through the download the bar is part way: ${atHalf && atHalf.value}`);
    check(during.every((b) => b.value < 0.95), 'the bar is short of full while bytes are still to come');
    // Chromium says so when a preload hint's response went unused (fetched twice).
    check(!consoleLines.some((line) => /preloaded using link preload but not used/.test(line)),
          `a preload went unused: ${consoleLines.filter((line) => /preload/.test(line)).join(' | ')}`);

    await waitForWorker(page, 'the service worker active', () =>
      navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === 'activated')));
    link.network = null;
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const keys = names.length ? await (await caches.open(names[0])).keys() : [];
      return { names, files: keys.map((r) => new URL(r.url).pathname.split('/').pop()) };
    });
    check(cached.names.length === 1 && cached.names[0] === `knife-game-${build.build}`,
          `one cache, of this build: ${JSON.stringify(cached.names)}`);
    for (const name of [...gameFiles, 'index.html', 'manifest.webmanifest'])
      check(cached.files.includes(name), `${name} kept for offline play: ${JSON.stringify(cached.files)}`);

    currentCase = 'repeat visit';
    seen.length = 0;
    const downBefore = link.down;
    await page.goto(new URL(Query, link.url).href, { waitUntil: 'load' });
    await waitForMainScene(page);
    const repeat = link.down - downBefore;
    log(`repeat visit: ${repeat} bytes down`);
    check(repeat < 20000, `a repeat visit moved ${repeat} bytes down`);
    for (const name of gameFiles) {
      const got = seen.find((r) => r.name === name);
      check(got && got.fromWorker, `${name} on the repeat visit: ${got ? 'from the network' : 'not asked for'}`);
    }

    currentCase = 'offline reload';
    link.refuse = true;
    await context.setOffline(true);
    const connections = link.connections;
    await page.reload({ waitUntil: 'load' });
    await waitForMainScene(page);
    const offline = await state(page);
    check(offline.mainScene, 'the main scene is up with no network');
    check(link.connections === connections, 'nothing reached the server while offline');
    await context.setOffline(false);
    link.refuse = false;

    currentCase = 'a new build';
    const second = makeSecondBuild();
    const secondServer = await startServer(second.dir);
    try {
      link.upstream = secondServer.port;
      // This start still plays the build it has, whole; the new one installs meanwhile.
      const firstFiles = fs.readdirSync(webDir);
      await page.goto(new URL(Query, link.url).href, { waitUntil: 'load' });
      await waitForMainScene(page);
      check((await page.evaluate(() => knife.build)) === build.build, 'the start after the new build plays the old one');
      const asked = await documentFiles(page);
      check(asked.length >= 3 && asked.every((n) => firstFiles.includes(n)),
            `only the old build's files while it plays: ${JSON.stringify(asked)}`);
      await waitForWorker(page, 'the new build installed', () =>
        navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting)));

      // The next start takes it, before anything of the old one is run.
      await page.goto(new URL(Query, link.url).href, { waitUntil: 'load' });
      await eventually(page, (id) => !!(window.knife && knife.build === id && knife.mainSceneUp()), second.build.build,
                       'the next start plays the new build');
      const files = await documentFiles(page);
      check(files.includes(second.build.files.js.name) && files.every((n) => second.files.includes(n)),
            `the next start loads the new build's files only: ${JSON.stringify(files)}`);
      const names = await page.evaluate(() => caches.keys());
      check(names.length === 1 && names[0] === `knife-game-${second.build.build}`,
            `the old build's cache deleted: ${JSON.stringify(names)}`);
    } finally {
      secondServer.process.kill('SIGTERM');
    }
    check(errors.length === 0, `errors on the page: ${errors.join(' | ')}`);
  } finally {
    await context.close();
    link.server.close();
  }
}

// The manifest and its icons, as Chromium reads them.
async function installable(browser, url) {
  currentCase = 'manifest and icons';
  const context = await browser.newContext(PhoneProfile);
  const page = await context.newPage();
  try {
    await page.goto(new URL('?ads=never', url).href, { waitUntil: 'load' });
    const session = await context.newCDPSession(page);
    const found = await session.send('Page.getAppManifest');
    check(found.url.endsWith('/manifest.webmanifest'), `the page names its manifest: ${found.url}`);
    check(found.errors.length === 0, `Chromium's reading of the manifest: ${JSON.stringify(found.errors)}`);
    const manifest = JSON.parse(found.data);
    check(manifest.name && manifest.short_name && manifest.short_name.length <= 12, `names: ${manifest.name}, ${manifest.short_name}`);
    check(manifest.display === 'fullscreen' && manifest.orientation === 'portrait',
          `display ${manifest.display}, orientation ${manifest.orientation}`);
    check(/^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color),
          `colours ${manifest.theme_color}, ${manifest.background_color}`);
    const theme = await page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
    check(theme.toLowerCase() === manifest.theme_color.toLowerCase(), `the page's theme colour ${theme} is the manifest's`);
    for (const size of [192, 512]) {
      const icon = (manifest.icons || []).find((i) => i.sizes === `${size}x${size}`);
      if (!check(icon, `an icon of ${size} px: ${JSON.stringify(manifest.icons)}`)) continue;
      const response = await fetch(new URL(icon.src, found.url));
      const png = decodePng(Buffer.from(await response.arrayBuffer()));
      check(response.ok && icon.type === 'image/png' && png.width === size && png.height === size,
            `${icon.src}: ${png.width} x ${png.height}`);
      const spread = colourSpread(png);
      check(spread.colours >= 20 && spread.commonest < 0.8,
            `${icon.src} is a picture: ${spread.colours} colours, the commonest on ${Math.round(spread.commonest * 100)}%`);
    }
  } finally {
    await context.close();
  }
}

// A file of the game that cannot be had (here the .wasm, gone from the server): the page says so and asks for a
// reload, instead of a bar that stops.
async function missingFile(browser) {
  currentCase = 'a file missing';
  const dir = path.join(root, 'build', 'web-test', 'missing');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(webDir, dir, { recursive: true });
  const wasm = buildOf(dir).files.wasm.name;
  for (const suffix of ['', '.br', '.gz']) fs.rmSync(path.join(dir, wasm + suffix));
  const server = await startServer(dir);
  const context = await browser.newContext(PhoneProfile);
  const page = await context.newPage();
  try {
    await page.goto(new URL('?ads=never', server.url).href, { waitUntil: 'load' });
    await page.waitForFunction(() => window.knife && knife.failed, null, { timeout: 30000 });
    const shown = await page.locator('#status-text').textContent();
    check(/could not be downloaded/.test(shown) && shown.includes(wasm) && /Reload/.test(shown),
          `the page says what is missing: "${shown}"`);
    check(await page.locator('#status').isVisible(), 'the reason is on screen');
  } finally {
    await context.close();
    server.process.kill('SIGTERM');
  }
}

// A second build beside the first, as a later release would be: the same game with its script and page changed, so
// new names, a new worker and a new build id; made by the same packaging step, under build/web-test.
function makeSecondBuild() {
  const base = path.join(root, 'build', 'web-test', 'second');
  fs.rmSync(base, { recursive: true, force: true });
  const stage = path.join(base, 'stage');
  const webSrc = path.join(base, 'web-src');
  fs.cpSync(path.join(root, 'build', 'web-build', 'stage'), stage, { recursive: true });
  fs.cpSync(path.join(root, 'web'), webSrc, { recursive: true });
  fs.appendFileSync(path.join(stage, 'knife-game.js'), '\n// the second build\n');
  fs.appendFileSync(path.join(webSrc, 'knife-game-page.js'), '\n// the second build\n');
  const dir = path.join(base, 'web');
  execFileSync('python3', [path.join(root, 'scripts', 'web-package.py'), '--stage', stage, '--web-src', webSrc,
                           '--icons', path.join(root, 'build', 'web-build', 'icons'), '--out', dir,
                           '--source-root', root], { stdio: ['ignore', 'ignore', 'inherit'] });
  return { dir, build: buildOf(dir), files: fs.readdirSync(dir) };
}

// --- the run --------------------------------------------------------------------------------------------------

// What git sees changed in the working tree ("" when clean; null outside a git checkout).
function gitStatus() {
  try {
    return execFileSync('git', ['status', '--porcelain'], { cwd: root, encoding: 'utf8' });
  } catch {
    return null;
  }
}

async function main() {
  if (!fs.existsSync(path.join(webDir, 'index.html'))) {
    console.error(`web-test: no web build in ${webDir} (make web builds it)`);
    return 2;
  }
  // WEB_TEST_CASES=server,fonts runs only those (names as in the list below).
  const only = process.env.WEB_TEST_CASES ? process.env.WEB_TEST_CASES.split(',') : null;
  const treeBefore = gitStatus();
  const server = await startServer();
  let browser = null;
  try {
    browser = await launchBrowser();
    log(`${await browser.version()} on ${server.url}`);
    // A case that throws is one failure; the others still run.
    const cases = [
      ['server', () => serverHeaders(server.url)],
      ['path', () => noBuilderPath()],
      ['fonts', () => fontsKeepDrawnCharacters()],
      ['manifest', () => installable(browser, server.url)],
      ['phone', () => phoneVisits(browser, server)],
      ['missing', () => missingFile(browser)],
      ['play', () => playAndReload(browser, server.url)],
      ['broken-save', () => brokenSaveKeptAside(browser, server.url)],
      ...NoStorage.map((variant) => ['storage', () => playsWithoutStorage(browser, server.url, variant)]),
    ].filter(([name]) => !only || only.includes(name)).map(([, run]) => run);
    for (const run of cases) {
      try {
        await run();
      } catch (error) {
        check(false, error.message);
      }
    }
  } finally {
    if (browser) await browser.close();
    server.process.kill('SIGTERM');
  }
  currentCase = 'the tree';
  const treeAfter = gitStatus();
  check(treeAfter === treeBefore, `the run changed the working tree:\n${treeAfter}`);
  if (failures.length) {
    for (const line of failures) console.error(`web-test: FAILED ${line}`);
    return 1;
  }
  log('every case passed');
  return 0;
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.error(`web-test: ${error.stack || error}`);
    process.exit(1);
  },
);
