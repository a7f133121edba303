// The page around the game: the command line from the address's query, the loading text, the
// sound's start on the first gesture, the page's visibility and unloading, and a small hook
// (window.knife) for tests and measurements. Loaded before knife-game.js.
"use strict";

(function () {
  const query = new URLSearchParams(window.location.search);
  const statusBox = document.getElementById("status");
  const statusText = document.getElementById("status-text");
  const statusBar = document.getElementById("status-bar");
  const canvas = document.getElementById("canvas");
  const errorLines = [];

  function showStatus(text, fraction) {
    statusBox.classList.remove("gone");
    statusText.textContent = text;
    if (fraction !== undefined) statusBar.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
  }

  function fail(text) {
    statusBox.classList.remove("gone");
    statusBox.classList.add("failed");
    statusText.textContent = text;
    statusBar.parentNode.style.display = "none";
    knife.failed = text;
  }

  // The command line the desktop game takes, from the query: ?script=NAME (a packed driver
  // script, e.g. play-minute), ?ads=never|auto|flaky|manual, ?seed=N, ?frame-stats=1, ?trace=1.
  function commandLine() {
    const args = ["play", "--data-dir", "/save"];
    const script = query.get("script");
    if (script) {
      if (!/^[A-Za-z0-9_-]+$/.test(script)) throw new Error("?script= takes a packed script's name, like play-minute");
      args.push("--script", "/scripts/" + script + ".script");
    }
    const ads = query.get("ads");
    if (ads) {
      if (!/^(auto|never|flaky|manual)$/.test(ads)) throw new Error("?ads= takes auto, never, flaky or manual");
      args.push("--ads", ads);
    }
    const seed = query.get("seed");
    if (seed) {
      if (!/^[0-9]+$/.test(seed)) throw new Error("?seed= takes a whole number");
      args.push("--seed", seed);
    }
    if (query.get("frame-stats") === "1") args.push("--frame-stats", "/frame-stats.txt");
    if (query.get("trace") === "1") args.push("--trace", "/knife.trace");
    return args;
  }

  // ?density=N holds the drawing density (for measurements at a known size); ?frame-budget=MS judges frames by
  // another budget than a 60 Hz refresh (a tight one makes the density step down at once, for tests).
  function displayOptions() {
    const options = {};
    for (const [name, key] of [["density", "density"], ["frame-budget", "budget"]]) {
      const value = query.get(name);
      if (value === null) continue;
      if (!/^[0-9]+(\.[0-9]+)?$/.test(value) || !(Number(value) > 0))
        throw new Error("?" + name + "= takes a positive number");
      options[key] = Number(value);
    }
    return options;
  }

  // One of the game's exported functions, or undefined (what a call gives) until its runtime has started: before
  // then emscripten's stand-ins throw, and a page hidden or left while loading must not.
  function callGame(name, ...args) {
    return Module.calledRun && Module[name] ? Module[name](...args) : undefined;
  }

  // What tests and measurements read.
  const knife = {
    loadStarted: performance.now(),
    // performance.now() when the main scene was first up, the game's exit status once it ended,
    // the reason the page could not start the game.
    mainSceneAt: null,
    ended: null,
    failed: null,
    mainSceneUp: () => !!callGame("_knife_web_main_scene_up"),
    // Milliseconds between the game's buffer swaps, one a frame drawn since the start.
    frameTimes() {
      const count = callGame("_knife_web_frame_count") || 0;
      const times = new Array(count);
      for (let i = 0; i < count; ++i) times[i] = Module._knife_web_frame_time(i);
      return times;
    },
    // Median, 99th percentile and longest of those, from frame `from` on (nearest rank).
    frameStats(from = 0) {
      const sorted = knife.frameTimes().slice(from).sort((a, b) => a - b);
      if (sorted.length === 0) return { frames: 0, median: 0, p99: 0, longest: 0 };
      const at = (f) => sorted[Math.min(sorted.length - 1, Math.round(f * (sorted.length - 1)))];
      return { frames: sorted.length, median: at(0.5), p99: at(0.99), longest: sorted[sorted.length - 1] };
    },
    // The trace the game writes with ?trace=1, as text (one JSON record a line).
    readTrace() {
      try {
        return Module.FS.readFile("/knife.trace", { encoding: "utf8" });
      } catch (e) {
        return "";
      }
    },
    errors: errorLines,
    // For the loader: the bar at a fraction of the whole load, and the page's reason when the game cannot start.
    showLoading: (fraction) => showStatus("Loading…", fraction),
    fail: (text) => fail(text),
    // The drawing buffer and what sizes it: {ratio, density, levels, held, budget, changes, buffer: [w, h],
    // css: [w, h], samples, paused, contextLost, restorations}; {} before the game runs and after it ended.
    display: () => (Module.knifeDisplay ? Module.knifeDisplay() : {}),
    // Holds the density (0 lets it adapt again); judges frames by another budget in milliseconds.
    holdDensity: (density) => callGame("_knife_web_hold_density", density),
    setFrameBudget: (milliseconds) => callGame("_knife_web_set_frame_budget", milliseconds),
    // Times the graphics context was lost, and whether the player is asked to turn the phone.
    contextLosses: 0,
    askedToTurn: () => turnQuery.matches,
  };
  window.knife = knife;

  // Browsers start sound only from a gesture. SDL resumes its AudioContext on some events, but
  // a touch counts as a gesture only when it ends, so every kind is listened to here.
  function resumeSound() {
    // A paused game's sound stays suspended; it comes back with the game.
    if (Module.knifeSoundPaused) return;
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === "suspended") context.resume();
  }
  for (const kind of ["pointerdown", "pointerup", "touchend", "mousedown", "keydown"]) {
    document.addEventListener(kind, resumeSound, { capture: true, passive: true });
  }

  // Out of sight: the game pauses (and saves) now, since a hidden page gets no frames. A phone on its side is
  // asked to turn upright, and the game waits under that request as it does when hidden.
  const turnQuery = window.matchMedia("(orientation: landscape) and (max-height: 540px) and (pointer: coarse)");
  function outOfSight() {
    callGame("_knife_web_set_hidden", document.hidden || turnQuery.matches ? 1 : 0);
  }
  document.addEventListener("visibilitychange", outOfSight);
  turnQuery.addEventListener("change", outOfSight);
  // Leaving or closing the page: the quit notification, which saves.
  const quit = () => callGame("_knife_web_quit");
  window.addEventListener("pagehide", quit);
  window.addEventListener("beforeunload", quit);
  // A page restored from the browser's history comes back visible.
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) outOfSight();
  });

  // No menu, scrolling or zooming from touches anywhere on the page.
  for (const kind of ["contextmenu", "gesturestart", "dblclick"]) {
    document.addEventListener(kind, (event) => event.preventDefault(), { passive: false });
  }
  document.addEventListener("touchmove", (event) => event.preventDefault(), { passive: false });

  // The page's bar goes when the game has drawn (its loading scene has a bar of its own).
  function waitForFirstFrame() {
    if (knife.failed || knife.ended !== null) return;
    if (!(callGame("_knife_web_frame_count") > 0)) {
      requestAnimationFrame(waitForFirstFrame);
      return;
    }
    if (knife.onFirstFrame) knife.onFirstFrame();
    statusBox.classList.add("gone");
    if (knife.afterFirstFrame) knife.afterFirstFrame();
  }

  function watchForMainScene() {
    if (knife.ended !== null || knife.failed !== null) return;
    if (knife.mainSceneUp()) {
      knife.mainSceneAt = performance.now();
      console.log("knife-game: main scene up after " + Math.round(knife.mainSceneAt - knife.loadStarted) + " ms");
      return;
    }
    requestAnimationFrame(watchForMainScene);
  }

  let args, display;
  try {
    args = commandLine();
    display = displayOptions();
  } catch (e) {
    fail(e.message);
    args = null;
  }

  if (!window.WebGL2RenderingContext) {
    fail("This browser has no WebGL 2, which the game draws with.");
    args = null;
  }

  var Module = {
    canvas: canvas,
    arguments: args || [],
    noInitialRun: args === null,
    print: (text) => console.log(text),
    printErr: (text) => {
      errorLines.push(text);
      console.warn(text);
    },
    // The loader (knife-game-loader.js) drives the bar; emcc's own texts ("Running...") say nothing more.
    setStatus: () => {},
    // The game draws its own loading scene from its first frame on.
    postRun: [
      () => {
        if (args === null || knife.ended !== null) return;
        if (display.density) knife.holdDensity(display.density);
        if (display.budget) knife.setFrameBudget(display.budget);
        // Started on its side: the game waits from the first frame.
        outOfSight();
        requestAnimationFrame(waitForFirstFrame);
        requestAnimationFrame(watchForMainScene);
      },
    ],
    onGameEnded: (status) => {
      knife.ended = status;
      if (status !== 0) {
        const reason = errorLines.length ? errorLines[errorLines.length - 1] : "exit status " + status;
        const started = knife.frameTimes().length > 0;
        fail((started ? "The game stopped: " : "The game could not start: ") + reason.replace(/^knife-game: /, ""));
      } else {
        showStatus("The game has ended. Reload the page to play again.");
        statusBar.parentNode.style.display = "none";
      }
    },
    onAbort: (what) => fail("The game stopped: " + what),
  };
  // The game's own script (knife-game.js) reads the global Module.
  window.Module = Module;
  // Phones drop the graphics memory of pages in the background. Taking the loss (preventDefault) lets the browser
  // give the context back; the game makes its graphics anew and plays on. Said on the page only when it takes a
  // while, and if it never comes back the player is told what to do (the progress is saved as it is made).
  let lostNote = null;
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    knife.contextLosses += 1;
    clearTimeout(lostNote);
    lostNote = setTimeout(() => {
      if (knife.failed || knife.ended !== null) return;
      showStatus("Restoring the graphics…");
      statusBar.parentNode.style.display = "none";
      lostNote = setTimeout(() => fail("The graphics did not come back; reload the page to play on."), 15000);
    }, 1000);
  });
  canvas.addEventListener("webglcontextrestored", () => {
    clearTimeout(lostNote);
    lostNote = null;
    if (knife.failed || knife.ended !== null) return;
    statusBox.classList.add("gone");
    statusBar.parentNode.style.display = "";
  });
})();
