// The web build on an emulated phone: the drawing density capped at the phone's pixel ratio and stepped down when
// frames run long, sound suspended while the page is hidden, a lost graphics context restored with play going on,
// a phone on its side asked to turn upright, and touch targets of at least 44 CSS px on a 320 px wide phone.
//
// Environment: CHROMIUM, WEB_DIR (as web-test.mjs), DEVICE_SCREENSHOTS (the folder for the pictures it takes,
// default build/web-test).
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, root, startServer, tapUntilClosed, webDir } from './harness.mjs';

const screenshotDir = path.resolve(root, process.env.DEVICE_SCREENSHOTS || path.join('build', 'web-test'));
const Reference = { w: 540, h: 960 };
// The density the game draws at on a screen of a higher ratio, and the least it steps down to.
const DensityCap = 2;
const DensityFloor = 1;
// The smallest touch target a finger hits reliably, in CSS px.
const TouchTarget = 44;
const StartTimeoutMs = 180000;

const failures = [];
let currentCase = '';
function check(condition, message) {
  if (!condition) failures.push(`${currentCase}: ${message}`);
  return condition;
}
function log(line) {
  console.log(`device-test: ${line}`);
}

// --- the page -------------------------------------------------------------------------------------------------

async function newPhone(browser, { width, height, scale }) {
  const context = await browser.newContext({
    viewport: { width, height },
    deviceScaleFactor: scale,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push(`page error: ${error.message}`));
  return { context, page, consoleLines };
}

async function waitForMainScene(page) {
  await page.waitForFunction(
    () => (window.knife && knife.failed) || (window.Module && Module.knifeState && Module.knifeState().mainScene),
    null,
    { polling: 100, timeout: StartTimeoutMs },
  );
  const failed = await page.evaluate(() => window.knife.failed);
  if (failed) throw new Error(`the page could not start the game: ${failed}`);
}

// Loads the page; `until` 'main' waits for the main scene, 'drawing' only for the game's first frames.
async function openGame(page, url, query = '', until = 'main') {
  await page.goto(new URL(`?ads=never${query}`, url).href, { waitUntil: 'load' });
  if (until === 'main') return waitForMainScene(page);
  await page.waitForFunction(() => knife.failed || (Module.calledRun && knife.frameTimes().length > 10), null, {
    polling: 100,
    timeout: StartTimeoutMs,
  });
}

const state = (page) => page.evaluate(() => Module.knifeState());
const display = (page) => page.evaluate(() => knife.display());
const frameCount = (page) => page.evaluate(() => knife.frameTimes().length);

async function waitFor(page, predicate, argument, what, timeout = 15000) {
  try {
    await page.waitForFunction(predicate, argument, { polling: 100, timeout });
    return true;
  } catch {
    const shown = await state(page).catch(() => null);
    const screens = shown && { screens: shown.screens, throwAllowed: shown.throwAllowed, knifeCount: shown.knifeCount };
    check(false, `${what}: not seen within ${timeout / 1000} s (state ${JSON.stringify(screens)}, ` +
                 `display ${JSON.stringify(await display(page))})`);
    return false;
  }
}

async function waitForState(page, source, what, timeout = 15000) {
  return waitFor(page, (s) => new Function('s', `return (${s});`)(Module.knifeState()), source, what, timeout);
}

// A widget's rectangle in CSS px of the page, through the letterbox the game draws with; null when none of that
// name is on screen.
async function widgetBox(page, name) {
  const place = await page.evaluate((n) => Module.knifeWidget(n), name);
  if (!place || place.w === undefined) return null;
  const box = await page.locator('canvas').boundingBox();
  const scale = Math.min(box.width / Reference.w, box.height / Reference.h);
  const left = box.x + (box.width - Reference.w * scale) / 2;
  const top = box.y + (box.height - Reference.h * scale) / 2;
  return { x: left + place.x * scale, y: top + place.y * scale, w: place.w * scale, h: place.h * scale };
}

async function tapWidget(page, name) {
  const box = await widgetBox(page, name);
  if (!check(box, `no widget "${name}" on screen to tap`)) return false;
  await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);
  return true;
}

// How many colours a picture of the page has (to 4 bits a channel) and the share of the commonest one, counted by
// the browser's own PNG decoder.
async function pictureSpread(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = ((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return { colours: counts.size, commonest: Math.max(...counts.values()) / (data.length / 4) };
  }, png.toString('base64'));
}

async function screenshot(page, name) {
  fs.mkdirSync(screenshotDir, { recursive: true });
  const file = path.join(screenshotDir, `${name}.png`);
  const picture = await page.screenshot({ path: file });
  const spread = await pictureSpread(page, picture);
  log(`screenshot ${path.relative(root, file)}: ${spread.colours} colours`);
  return spread;
}

function notBlank(spread, what) {
  check(spread.colours >= 40 && spread.commonest < 0.9,
        `${what} is not blank: ${spread.colours} colours, the commonest on ${Math.round(spread.commonest * 100)}% of it`);
}

// The page hidden (another tab, the phone locked) or shown again, as the browser tells it.
async function setHidden(page, hidden) {
  await page.evaluate((hide) => {
    if (hide) {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    } else {
      delete document.visibilityState;
      delete document.hidden;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Every case starts as a first play, which opens the daily gifts once the main scene is up: wait for them, or the
// close would come before they opened.
async function closeDailyGifts(page) {
  await waitForState(page, 's.screens.includes("DailyGiftScreen")', 'the daily gifts of a first play');
  await tapUntilClosed(page, () => tapWidget(page, 'DailyGiftClose'),
                       async () => (await state(page)).screens.includes('DailyGiftScreen'));
  return waitForState(page, 's.throwAllowed && !s.screens.includes("DailyGiftScreen")', 'play ready');
}

// A knife thrown by a tap on the play field sticks: the level goes on.
async function throwSticks(page, what) {
  const before = await state(page);
  await tapWidget(page, 'PlayArea');
  return waitForState(page, `s.litHitMarks === ${before.litHitMarks + 1} && s.knifeCount === ${before.knifeCount - 1}`,
                      what);
}

function noPageErrors(consoleLines) {
  const errors = consoleLines.filter((line) => line.startsWith('page error'));
  check(errors.length === 0, `errors on the page: ${errors.join(' | ')}`);
}

// --- cases ----------------------------------------------------------------------------------------------------

const Phone = { width: 390, height: 844, scale: 3 };

async function densityAtRatio3(browser, url) {
  currentCase = 'density at pixel ratio 3';
  const { context, page, consoleLines } = await newPhone(browser, Phone);
  try {
    await openGame(page, url);
    const shown = await display(page);
    check(shown.ratio === 3, `the screen's ratio is 3: ${shown.ratio}`);
    check(shown.levels[0] === DensityCap && shown.levels[shown.levels.length - 1] === DensityFloor,
          `the density steps from the cap ${DensityCap} to the floor ${DensityFloor}: ${JSON.stringify(shown.levels)}`);
    check(shown.css[0] === Phone.width && shown.css[1] === Phone.height, `the canvas fills the page: ${shown.css}`);
    // Whatever the density has stepped to on this machine, the buffer is that many pixels a point, never more
    // than the cap's.
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(canvas[0] === shown.buffer[0] && canvas[1] === shown.buffer[1], `the game draws the canvas's buffer: ${canvas}`);
    check(shown.buffer[0] <= DensityCap * Phone.width && shown.buffer[1] <= DensityCap * Phone.height,
          `the drawing buffer is at most ${DensityCap} x the CSS size: ${shown.buffer}`);
    check(shown.buffer[0] === Math.floor(Phone.width * shown.density) &&
            shown.buffer[1] === Math.floor(Phone.height * shown.density),
          `the buffer is ${shown.density} pixels a point: ${shown.buffer}`);
    log(`ratio 3: drawing buffer ${shown.buffer.join(' x ')} at density ${shown.density} ` +
        `(${shown.changes} steps so far, ${shown.samples} samples)`);
    await page.waitForTimeout(1500);
    notBlank(await screenshot(page, 'device-portrait-390x844-ratio3'), 'the portrait page at ratio 3');
    noPageErrors(consoleLines);
  } finally {
    await context.close();
  }
}

async function densitySteps(browser, url) {
  currentCase = 'density steps';
  const { context, page, consoleLines } = await newPhone(browser, Phone);
  try {
    // Held at the cap, frames judged against a 1 ms budget move nothing.
    await openGame(page, url, '&density=2&frame-budget=1');
    await page.waitForTimeout(2000);
    let shown = await display(page);
    check(shown.held && shown.density === DensityCap && shown.changes === 0 &&
            shown.buffer[0] === DensityCap * Phone.width,
          `a held density stays at ${DensityCap}: ${JSON.stringify(shown)}`);
    // Let go: every frame is over that budget, so it steps down a level a window, to the floor and no further.
    await page.evaluate(() => knife.holdDensity(0));
    if (!(await waitFor(page, () => knife.display().density === 1, null, 'the density stepped to the floor', 30000)))
      return;
    shown = await display(page);
    check(shown.changes >= shown.levels.length - 1, `one step a level: ${shown.changes} changes`);
    check(shown.buffer[0] === Phone.width && shown.buffer[1] === Phone.height,
          `at the floor the buffer is the CSS size: ${shown.buffer}`);
    const atFloor = shown.changes;
    await page.waitForTimeout(1500);
    check((await display(page)).density === DensityFloor, 'never below the floor');
    // A generous budget: after a while of frames within it, a step back up.
    await page.evaluate(() => knife.setFrameBudget(1000));
    if (await waitFor(page, () => knife.display().density > 1, null, 'a step back up', 30000)) {
      shown = await display(page);
      check(shown.changes === atFloor + 1 && shown.buffer[0] === Math.floor(Phone.width * shown.density),
            `one step up, the buffer grown with it: ${JSON.stringify(shown)}`);
    }
    // The game played on through the resizes.
    await closeDailyGifts(page);
    await throwSticks(page, 'a knife sticks after the steps');
    noPageErrors(consoleLines);
  } finally {
    await context.close();
  }
}

async function soundWhileHidden(browser, url) {
  currentCase = 'sound while hidden';
  const { context, page, consoleLines } = await newPhone(browser, { ...Phone, scale: 1 });
  try {
    await openGame(page, url);
    const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    // The first touch starts the sound, as browsers allow.
    await closeDailyGifts(page);
    if (!(await waitFor(page, () => Module.SDL2.audioContext.state === 'running', null, 'sound started by a touch')))
      return;
    await setHidden(page, true);
    await waitFor(page, () => Module.SDL2.audioContext.state === 'suspended', null, 'the audio context suspended');
    check((await display(page)).paused, 'the game is paused (it shows PAUSED)');
    // A touch on a paused page does not bring the sound back.
    await page.evaluate(() => document.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })));
    await page.waitForTimeout(300);
    check((await audioState()) === 'suspended', `a touch while paused leaves it suspended: ${await audioState()}`);
    await setHidden(page, false);
    await waitFor(page, () => Module.SDL2.audioContext.state === 'running', null, 'the audio context running again');
    check(!(await display(page)).paused, 'the game plays on');
    await throwSticks(page, 'a knife sticks after the pause');
    noPageErrors(consoleLines);
  } finally {
    await context.close();
  }
}

// Lost and given back while frames came (a driver reset in view), or with no frame in between (a page in the
// background gets none): the test holds the page's animation frames for that.
const ContextLosses = [
  { name: 'lost graphics context', holdFrames: false },
  { name: 'lost graphics context, no frame before its restore', holdFrames: true },
];

async function lostContext(browser, url, variant) {
  currentCase = variant.name;
  const { context, page, consoleLines } = await newPhone(browser, Phone);
  try {
    await openGame(page, url);
    await closeDailyGifts(page);
    await throwSticks(page, 'a knife sticks before the loss');
    const before = await state(page);
    await page.evaluate(() => {
      window.knifeTestLoseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      window.knifeTestContextEvents = [];
      for (const kind of ['webglcontextlost', 'webglcontextrestored'])
        Module.canvas.addEventListener(kind, () => knifeTestContextEvents.push(kind));
    });
    if (variant.holdFrames) {
      // Once the frame already asked for has run, the game's next one waits here.
      await page.evaluate(() => {
        window.knifeTestHeldFrames = [];
        window.knifeTestFrame = window.requestAnimationFrame;
        window.requestAnimationFrame = (callback) => knifeTestHeldFrames.push(callback);
      });
      await waitFor(page, () => knifeTestHeldFrames.length > 0, null, 'the game\'s frames held');
    }
    const framesBefore = await frameCount(page);
    await page.evaluate(() => knifeTestLoseContext.loseContext());
    if (variant.holdFrames) {
      await waitFor(page, () => knifeTestContextEvents.length === 1, null, 'the loss');
      await page.evaluate(() => knifeTestLoseContext.restoreContext());
      await waitFor(page, () => knifeTestContextEvents.length === 2, null, 'the restore');
      check((await frameCount(page)) === framesBefore, 'no frame ran between the loss and the restore');
      await page.evaluate(() => {
        window.requestAnimationFrame = knifeTestFrame;
        for (const callback of knifeTestHeldFrames.splice(0)) requestAnimationFrame(callback);
      });
    } else {
      await waitFor(page, () => knife.display().contextLost, null, 'the game saw the loss');
      const framesWhileLost = await frameCount(page);
      await page.waitForTimeout(500);
      check((await frameCount(page)) === framesWhileLost, 'no frames are drawn into a lost context');
      check((await page.evaluate(() => knife.failed)) === null, 'a loss does not end the game');
      await page.evaluate(() => knifeTestLoseContext.restoreContext());
    }
    if (!(await waitFor(page, () => !knife.display().contextLost && knife.display().restorations === 1, null,
                        'the graphics made anew')))
      return;
    const framesAfter = await frameCount(page);
    await page.waitForTimeout(1500);
    const drawn = (await frameCount(page)) - framesAfter;
    check(drawn >= 20, `frames keep coming after the restore: ${drawn} in 1.5 s`);
    const after = await state(page);
    check(after.litHitMarks === before.litHitMarks && after.knifeCount === before.knifeCount &&
            JSON.stringify(after.levels) === JSON.stringify(before.levels),
          `the level is where it was: ${JSON.stringify(after)}`);
    const picture = `device-after-restored-context${variant.holdFrames ? '-unseen' : ''}`;
    notBlank(await screenshot(page, picture), 'the picture after the restore');
    await throwSticks(page, 'a knife sticks after the restore');
    check(await page.evaluate(() => knife.contextLosses === 1 && knife.failed === null), 'one loss, no failure');
    const status = await page.locator('#status').getAttribute('class');
    check(status.includes('gone'), `no status over the game after the restore: "${status}"`);
    noPageErrors(consoleLines);
  } finally {
    await context.close();
  }
}

// The widgets the player reaches with a thumb on a small phone: the close buttons and the start screen's buttons.
async function touchTargets(page, where) {
  const sizes = {};
  const measure = async (name) => {
    const box = await widgetBox(page, name);
    if (check(box, `${where}: ${name} is on screen to measure`)) sizes[name] = box;
  };
  if ((await state(page)).screens.includes('DailyGiftScreen')) {
    await page.waitForTimeout(500);
    await measure('DailyGiftClose');
  }
  await closeDailyGifts(page);
  for (const name of ['SettingsButton', 'ShopButton', 'DailyGiftButton']) await measure(name);
  for (const [open, screen, close] of [
    ['ShopButton', 'ShopScreen', 'ShopClose'],
    ['SettingsButton', 'SettingsScreen', 'SettingsClose'],
  ]) {
    await tapWidget(page, open);
    if (!(await waitForState(page, `s.screens.includes("${screen}")`, `${screen} open`))) continue;
    await page.waitForTimeout(500);
    await measure(close);
    await tapWidget(page, close);
    await waitForState(page, `!s.screens.includes("${screen}")`, `${screen} closed`);
  }
  const line = Object.entries(sizes)
    .map(([name, box]) => `${name} ${box.w.toFixed(1)} x ${box.h.toFixed(1)}`)
    .join(', ');
  log(`${where}: touch targets in CSS px: ${line}`);
  return sizes;
}

async function smallPhone(browser, url) {
  currentCase = 'a 320 x 568 phone';
  const { context, page, consoleLines } = await newPhone(browser, { width: 320, height: 568, scale: 2 });
  try {
    await openGame(page, url);
    await page.waitForTimeout(500);
    notBlank(await screenshot(page, 'device-portrait-320x568'), 'the page at 320 x 568');
    const sizes = await touchTargets(page, '320 x 568');
    for (const [name, box] of Object.entries(sizes)) {
      check(Math.min(box.w, box.h) >= TouchTarget,
            `${name} is at least ${TouchTarget} CSS px: ${box.w.toFixed(1)} x ${box.h.toFixed(1)}`);
    }
    noPageErrors(consoleLines);
  } finally {
    await context.close();
  }
}

async function landscape(browser, url) {
  currentCase = 'landscape';
  const { context, page, consoleLines } = await newPhone(browser, { width: 844, height: 390, scale: 3 });
  try {
    // Opened on its side: the start-up waits for the phone to be turned, as the game does in play.
    await openGame(page, url, '', 'drawing');
    const hint = page.locator('#turn');
    check(await hint.isVisible(), 'a phone on its side is asked to turn upright');
    const box = await hint.boundingBox();
    check(box && box.width >= 844 && box.height >= 390, `the request covers the page: ${JSON.stringify(box)}`);
    const text = await hint.textContent();
    const fontSize = await hint.evaluate((element) => parseFloat(getComputedStyle(element).fontSize));
    check(/turn/i.test(text) && fontSize >= 16, `it reads well: "${text.trim()}" at ${fontSize} px`);
    check(await page.evaluate(() => knife.askedToTurn()), 'the page knows it asked');
    check((await display(page)).paused, 'the game waits while it is asked to turn');
    const loadingFrames = (await state(page)).mainScene;
    check(!loadingFrames, 'the start-up has not gone on unseen');
    await screenshot(page, 'device-landscape-844x390');

    // Turned upright: the request goes and the game plays on.
    await page.setViewportSize({ width: 390, height: 844 });
    await waitFor(page, () => !knife.askedToTurn() && !knife.display().paused, null, 'the game back in portrait');
    check(!(await hint.isVisible()), 'no request in portrait');
    await waitForMainScene(page);
    await closeDailyGifts(page);
    await throwSticks(page, 'a knife sticks once upright');
    // On its side again, in play: the game waits again, and shows under the request the portrait picture in a
    // strip, too small to play (for the record).
    await page.setViewportSize({ width: 844, height: 390 });
    await waitFor(page, () => knife.askedToTurn() && knife.display().paused, null, 'the game waits again');
    const sizes = {};
    for (const name of ['SettingsButton', 'ShopButton', 'PlayArea']) sizes[name] = await widgetBox(page, name);
    log(`844 x 390 (under the request): ${Object.entries(sizes)
      .filter(([, b]) => b)
      .map(([name, b]) => `${name} ${b.w.toFixed(1)} x ${b.h.toFixed(1)}`)
      .join(', ')}`);
    const before = await state(page);
    await page.touchscreen.tap(422, 195);
    await page.waitForTimeout(500);
    check((await state(page)).knifeCount === before.knifeCount, 'a tap on the request throws nothing');
    noPageErrors(consoleLines);
  } finally {
    await context.close();
  }
}

// Notches and rounded corners: the canvas keeps to the safe area the browser reports.
async function safeArea(browser, url) {
  currentCase = 'safe area';
  const { context, page, consoleLines } = await newPhone(browser, Phone);
  try {
    const session = await context.newCDPSession(page);
    const insets = { top: 47, topMax: 47, left: 0, leftMax: 0, bottom: 34, bottomMax: 34, right: 0, rightMax: 0 };
    try {
      await session.send('Emulation.setSafeAreaInsetsOverride', { insets });
    } catch (error) {
      check(false, `this Chromium cannot emulate safe-area insets: ${error.message}`);
      return;
    }
    await openGame(page, url);
    const box = await page.locator('canvas').boundingBox();
    check(box.y === insets.top && box.height === Phone.height - insets.top - insets.bottom && box.width === Phone.width,
          `the canvas keeps clear of the notch and the home bar: ${JSON.stringify(box)}`);
    const top = await widgetBox(page, 'DailyGiftClose');
    if (top) check(top.y >= insets.top, `the top close button is below the notch: ${top.y.toFixed(1)}`);
    const shown = await display(page);
    check(shown.css[1] === Phone.height - insets.top - insets.bottom, `the game draws in the safe area: ${shown.css}`);
    noPageErrors(consoleLines);
  } finally {
    await context.close();
  }
}

// --- the run --------------------------------------------------------------------------------------------------

async function main() {
  if (!fs.existsSync(path.join(webDir, 'index.html'))) {
    console.error(`device-test: no web build in ${webDir} (make web builds it)`);
    return 2;
  }
  const server = await startServer();
  let browser = null;
  try {
    browser = await launchBrowser();
    log(`${await browser.version()} on ${server.url}`);
    const only = process.argv[2];
    const cases = {
      densityAtRatio3,
      densitySteps,
      soundWhileHidden,
      lostContext: (browser, url) => lostContext(browser, url, ContextLosses[0]),
      lostContextUnseen: (browser, url) => lostContext(browser, url, ContextLosses[1]),
      smallPhone,
      landscape,
      safeArea,
    };
    for (const [name, run] of Object.entries(cases)) {
      if (only && only !== name) continue;
      try {
        await run(browser, server.url);
      } catch (error) {
        check(false, error.message);
      }
    }
  } finally {
    if (browser) await browser.close();
    server.process.kill('SIGTERM');
  }
  if (failures.length) {
    for (const line of failures) console.error(`device-test: FAILED ${line}`);
    return 1;
  }
  log('every case passed');
  return 0;
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.error(`device-test: ${error.stack || error}`);
    process.exit(1);
  },
);
