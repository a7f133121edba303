// Loads the game: the .js, .wasm and .data of this build, fetched at once (index.html's preload hints start them
// with the page), with a loading bar that counts every byte still to come and then the start-up steps after them.
// It reads full only when the game has drawn its first frame. Also registers the service worker that keeps the game
// for offline play, and takes a waiting new build before anything of the old one is loaded. Loaded after
// knife-game-page.js, which defines Module and window.knife.
"use strict";

(function () {
  const buildTag = document.getElementById("knife-build");
  const knife = window.knife;
  const Module = window.Module;
  if (!buildTag || !knife || !Module) return;
  // {build, files: {js|wasm|data: {name, size}}}: the names carry the content's hash, the sizes are as built.
  const build = JSON.parse(buildTag.textContent);
  knife.build = build.build;
  const files = build.files;

  // The bar's share of the downloads; the rest is the start-up after them, one step each.
  const DownloadShare = 0.9;
  // The .wasm compiled, the game's script run, its run dependencies met (the packed files unpacked, the save folder
  // filled from IndexedDB, the .wasm instantiated), main() run, the first frame drawn.
  const StartSteps = ["compiled", "script", "ready", "main", "frame"];
  const received = { js: 0, wasm: 0, data: 0 };
  const totalBytes = files.js.size + files.wasm.size + files.data.size;
  const stepsDone = new Set();
  let shown = 0;

  function progress() {
    const bytes = Math.min(received.js, files.js.size) + Math.min(received.wasm, files.wasm.size) +
                  Math.min(received.data, files.data.size);
    const steps = stepsDone.has("frame") ? StartSteps.length : Math.min(stepsDone.size, StartSteps.length - 1);
    return DownloadShare * (bytes / totalBytes) + (1 - DownloadShare) * (steps / StartSteps.length);
  }

  function update() {
    if (knife.failed) return;
    // Never back: a step may be counted before the last bytes are (the .wasm compiles while it streams).
    shown = Math.max(shown, progress());
    knife.showLoading(shown);
  }

  function step(name) {
    stepsDone.add(name);
    update();
  }

  // The body of a response read piece by piece; `count` is told every piece's length.
  function counted(response, count) {
    const reader = response.body.getReader();
    return new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        count(value.byteLength);
        controller.enqueue(value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
  }

  // A file that could not be had: the player can only try again.
  function downloadError(text) {
    const error = new Error(text);
    error.download = true;
    return error;
  }

  function failWith(error) {
    if (knife.failed) return;
    if (error.download) knife.fail("The game could not be downloaded (" + error.message + "). Reload the page to try again.");
    else knife.fail("The game could not start: " + error.message);
  }

  async function download(kind) {
    let response;
    try {
      response = await fetch(files[kind].name, { credentials: "same-origin" });
    } catch (error) {
      throw downloadError(files[kind].name + ": " + error.message);
    }
    if (!response.ok) throw downloadError(files[kind].name + ": HTTP " + response.status);
    if (!response.body) {
      const whole = await response.arrayBuffer();
      received[kind] = whole.byteLength;
      update();
      return new Response(whole, { headers: response.headers });
    }
    return new Response(
      counted(response, (n) => {
        received[kind] += n;
        update();
      }),
      { headers: { "Content-Type": response.headers.get("Content-Type") || "application/octet-stream" } },
    );
  }

  async function compileWasm() {
    const response = await download("wasm");
    let module;
    if (WebAssembly.compileStreaming) {
      module = await WebAssembly.compileStreaming(
        new Response(response.body, { headers: { "Content-Type": "application/wasm" } }),
      );
    } else {
      module = await WebAssembly.compile(await response.arrayBuffer());
    }
    step("compiled");
    return module;
  }

  async function runGame() {
    const wasm = compileWasm();
    // Said at once, not when the game's script asks for it.
    wasm.catch(failWith);
    const data = download("data").then((response) => response.arrayBuffer());
    const script = download("js").then((response) => response.blob());
    const [dataBuffer, scriptBlob] = await Promise.all([data, script]);

    // emcc's own loaders ask for these; they get what is already here.
    Module.locateFile = (path) => {
      for (const kind of Object.keys(files)) if (path === "knife-game." + kind) return files[kind].name;
      return path;
    };
    Module.getPreloadedPackage = (name) => (name === files.data.name ? dataBuffer : null);
    Module.instantiateWasm = (imports, receive) => {
      wasm
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(failWith);
      return {};
    };
    let waited = false;
    Module.monitorRunDependencies = (left) => {
      if (left > 0) waited = true;
      else if (waited) step("ready");
    };
    Module.postRun = [].concat(Module.postRun || []);
    Module.postRun.unshift(() => step("main"));
    knife.onFirstFrame = () => step("frame");

    const tag = document.createElement("script");
    tag.src = URL.createObjectURL(new Blob([scriptBlob], { type: "text/javascript" }));
    tag.onload = () => {
      URL.revokeObjectURL(tag.src);
      step("script");
    };
    tag.onerror = () => knife.fail("The game could not start: its script did not run.");
    document.body.appendChild(tag);
  }

  // A build that installed since the last start takes over before this page loads anything of the old one. The old
  // build's worker hands over at the navigation already (sw.js); this catches a build that finished installing
  // between that and here, and workers of builds from before that hand-over.
  async function takeWaitingBuild() {
    if (!("serviceWorker" in navigator)) return false;
    let registration = null;
    try {
      registration = await navigator.serviceWorker.getRegistration();
    } catch (error) {
      return false;
    }
    if (!registration || !registration.waiting || !navigator.serviceWorker.controller) return false;
    const taken = new Promise((resolve) => {
      navigator.serviceWorker.addEventListener("controllerchange", () => resolve(true), { once: true });
      // Activation is quick; a busy phone gets a while before the old build plays on instead.
      setTimeout(() => resolve(false), 3000);
    });
    registration.waiting.postMessage("take-over");
    if (!(await taken)) return false;
    window.location.reload();
    return true;
  }

  // Registered once the game draws, so that on a first visit its caching never competes with the game's download
  // (it fetches the same files again, from the HTTP cache).
  function registerWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.warn("knife-game: no offline play: " + error.message);
    });
  }

  (async () => {
    if (Module.noInitialRun) return;
    if (await takeWaitingBuild()) return;
    update();
    try {
      await runGame();
    } catch (error) {
      failWith(error);
    }
  })();
  knife.afterFirstFrame = registerWorker;
})();
