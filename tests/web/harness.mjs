// What the browser test and the figures share: where things are, the browser, our server.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const webDir = path.resolve(process.env.WEB_DIR || path.join(root, 'build', 'web'));

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no Chromium: install the chromium package (scripts/install-deps.sh web) or set CHROMIUM');
}

// A phone in portrait: 390 x 844 CSS px at 3 device pixels each, touch.
export const PhoneProfile = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The phone network the figures are measured on.
export const PhoneNetwork = { downBitsPerSecond: 1.6e6, upBitsPerSecond: 0.75e6, latencyMs: 150 };

// Chromium's own throttling of a page's requests (DevTools' network emulation), through a CDP session.
export async function throttle(context, page, network = PhoneNetwork) {
  const session = await context.newCDPSession(page);
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: network.latencyMs,
    downloadThroughput: network.downBitsPerSecond / 8,
    uploadThroughput: network.upBitsPerSecond / 8,
  });
  return session;
}

// A link between the browser and our server that counts every byte each way, a service worker's fetches included
// (which Chromium's throttling neither slows nor shows). With `network` it also paces them at a phone's rate: one
// shared line each way, first come first served, and half the round trip of delay on every piece. `link.network`,
// `link.upstream` (another server, another build, the same origin for the browser) and `link.refuse` (drop every
// new connection) may be changed while it runs.
export function startLink(upstreamPort, network = null) {
  const link = { upstream: upstreamPort, network, down: 0, up: 0, connections: 0, refuse: false, url: null, server: null };
  const lineFree = { down: 0, up: 0 };
  const bitsPerSecond = { down: 'downBitsPerSecond', up: 'upBitsPerSecond' };
  function pass(direction, bytes, deliver) {
    link[direction] += bytes.length;
    if (!link.network) return deliver(bytes);
    const now = Date.now();
    const rate = link.network[bitsPerSecond[direction]] / 8;
    lineFree[direction] = Math.max(now, lineFree[direction]) + (bytes.length / rate) * 1000;
    setTimeout(() => deliver(bytes), lineFree[direction] + link.network.latencyMs / 2 - now);
  }
  // When what was sent so far has crossed the line.
  const crossed = (direction) => (link.network ? Math.max(0, lineFree[direction] + link.network.latencyMs / 2 - Date.now()) + 5 : 0);
  return new Promise((resolve) => {
    link.server = net.createServer((client) => {
      if (link.refuse) return client.destroy();
      link.connections++;
      const upstream = net.connect(link.upstream, '127.0.0.1');
      client.on('data', (b) => pass('up', b, (piece) => upstream.writable && upstream.write(piece)));
      upstream.on('data', (b) => pass('down', b, (piece) => client.writable && client.write(piece)));
      // The end follows the last piece across the line.
      upstream.on('end', () => setTimeout(() => client.end(), crossed('down')));
      client.on('end', () => setTimeout(() => upstream.end(), crossed('up')));
      client.on('close', () => upstream.destroy());
      client.on('error', () => upstream.destroy());
      upstream.on('error', () => client.destroy());
    });
    link.server.listen(0, '127.0.0.1', () => {
      link.url = `http://127.0.0.1:${link.server.address().port}/`;
      resolve(link);
    });
  });
}

// The loading bar as the player sees it: every change of its width or of the box around it, with the frames the
// game has drawn by then. Kept in window.knifeTestBar.
export function recordLoadingBar() {
  window.knifeTestBar = [];
  const look = () => {
    const bar = document.getElementById('status-bar');
    const box = document.getElementById('status');
    if (!bar || !box) return;
    const width = bar.style.width === '' ? 0 : parseFloat(bar.style.width) / 100;
    const gone = box.classList.contains('gone');
    // The game's functions answer only once it runs (before, its script may be there without its .wasm).
    const frames = window.Module && Module.calledRun && Module._knife_web_frame_count ? Module._knife_web_frame_count() : 0;
    const last = window.knifeTestBar[window.knifeTestBar.length - 1];
    if (!last || last.value !== width || last.gone !== gone)
      window.knifeTestBar.push({ at: performance.now(), value: width, gone, frames });
  };
  new MutationObserver(look).observe(document, { subtree: true, childList: true, attributes: true,
                                                 attributeFilter: ['style', 'class'] });
}

// Our own server, on loopback and a free port; stopped by its own process id.
export function startServer(dir = webDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'web-serve.py'), '--dir', dir, '--port', '0'], {
      env: { ...process.env, WEB_HOST: '127.0.0.1', WEB_SERVE_QUIET: '1' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    // However this run ends, the server goes with it.
    process.on('exit', () => {
      if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
    });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/\S+/);
      if (found) resolve({ process: server, url: found[0], port: Number(new URL(found[0]).port) });
    });
    server.on('exit', (code) => reject(new Error(`the web server ended (status ${code}) before it said its address`)));
  });
}

// Headless Chromium from the system; WebGL 2 without a GPU, as on the test machines.
export function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
}

// A tap while a screen still settles lands on nothing, as a player's would: taps again, as they would, while the
// screen is still open (`isOpen`), a few times at most.
export async function tapUntilClosed(page, tap, isOpen, tries = 5) {
  for (let i = 0; i < tries && (await isOpen()); ++i) {
    await page.waitForTimeout(500);  // the screen's entrance
    await tap();
    await page.waitForTimeout(500);
  }
}
