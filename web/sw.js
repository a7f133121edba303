// The game's service worker: after one visit the game starts from its own cache, with no network at all.
//
// One worker belongs to one build: the packaging step (scripts/web-package.py) writes the build's id and the
// SHA-256 of every file of that build into it. Installing fetches exactly those files and checks each against its
// hash, so a cache never holds files of two builds (a server that changed between two requests makes the install
// fail, and the next visit tries again). A new build's worker waits until the next start of the game; activating
// deletes every other build's cache.
//
// The hand-over happens at that start's navigation, in the old worker: a worker still answering requests of a page
// (the preloads of the old build, say) cannot hand over, so the start gets a blank page of the game's colour instead,
// with nothing in flight; the new build takes over and that page loads the game again, now from the new build.
"use strict";

const BUILD = "@BUILD@";
// File name (relative to the worker) -> SHA-256 in hex. "index.html" is the page itself.
const FILES = @FILES@;
const CACHE = "knife-game-" + BUILD;
const PREFIX = "knife-game-";

function urlOf(name) {
  return new URL(name, self.registration.scope).href;
}

async function sha256(buffer) {
  const digest = await crypto.subtle.digest("SHA-256", buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fillCache() {
  const cache = await caches.open(CACHE);
  try {
    await Promise.all(
      Object.entries(FILES).map(async ([name, hash]) => {
        // The hashed files may come from the HTTP cache (they never change); the others are asked again.
        const response = await fetch(urlOf(name), { cache: /\.[0-9a-f]{16}\./.test(name) ? "default" : "no-cache" });
        if (!response.ok) throw new Error(name + ": HTTP " + response.status);
        const body = await response.arrayBuffer();
        if ((await sha256(body)) !== hash) throw new Error(name + " is not the file of build " + BUILD);
        const headers = new Headers(response.headers);
        // The cached body is the decoded file; its length and type stay true, its encoding no longer applies.
        headers.delete("Content-Encoding");
        headers.set("Content-Length", String(body.byteLength));
        await cache.put(urlOf(name), new Response(body, { status: 200, headers }));
      }),
    );
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      await fillCache();
      // With no page of the game open nothing can mix: take over now.
      const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
      if (pages.length === 0) await self.skipWaiting();
    })(),
  );
});

self.addEventListener("message", (event) => {
  // From the old build's worker at the game's next start, or from a page before it has loaded any file of the game.
  if (event.data === "take-over") self.skipWaiting();
});

// Loads the game again once the new build controls this page (or has taken over already), or after a while if it
// never does: the old build then plays whole (see takeOverAskedAt).
const HandOverPage = `<!doctype html>
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>html { background: #1a1f33; }</style>
<script>
  const again = () => location.reload();
  navigator.serviceWorker.addEventListener("controllerchange", again);
  navigator.serviceWorker.getRegistration().then((r) => { if (!r || !r.waiting) again(); }, again);
  setTimeout(again, 4000);
</script>`;

// When this worker last asked a waiting build to take over: a start within a while of that plays this build, so a
// hand-over that does not happen cannot send the page round in circles.
let takeOverAskedAt = -Infinity;
const TakeOverRetryMs = 15000;

async function handOver(request) {
  const waiting = self.registration.waiting;
  if (request.mode !== "navigate" || !waiting) return null;
  if (Date.now() - takeOverAskedAt < TakeOverRetryMs) return null;
  // The tab that navigates may still hold the page it leaves; any other page of the game keeps this build.
  const pages = await self.clients.matchAll({ type: "window" });
  if (pages.length > 1) return null;
  takeOverAskedAt = Date.now();
  waiting.postMessage("take-over");
  return new Response(HandOverPage, { headers: { "Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store" } });
}

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      }
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  // The page under any query (?ads=never ...) is the build's one page.
  if (request.mode === "navigate" && name === "") name = "index.html";
  if (!(name in FILES)) return;
  event.respondWith(
    (async () => {
      const handing = await handOver(request);
      if (handing) return handing;
      // Looked up in this build's cache only (opening it would make an empty one if it was deleted).
      const cached = await caches.match(urlOf(name), { cacheName: CACHE });
      return cached || fetch(request);
    })(),
  );
});
