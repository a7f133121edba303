// What the browser test and the figures share: where things are, the browser, our server.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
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

// Our own server, on loopback and a free port; stopped by its own process id.
export function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'web-serve.py'), '--dir', webDir, '--port', '0'], {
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
      if (found) resolve({ process: server, url: found[0] });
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
