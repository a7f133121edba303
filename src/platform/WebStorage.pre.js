// The browser build's data folder: the page's memory, filled from IndexedDB before the game's main() runs and sent
// back after each save (WebStorage.cpp asks for that). Linked with --pre-js and -lidbfs.js.
//
// Where the browser keeps nothing (IndexedDB missing or refused, as in some private modes) the game still plays on
// the memory alone, and the page says once that progress ends with it.
(function () {
  // The same folder as web_storage::DataDir.
  var dataDir = '/save';
  // Some browsers never answer an IndexedDB request in private mode; the game does not wait for ever.
  var openTimeoutMs = 8000;

  var storage = {
    dir: dataDir,
    // Whether what the game writes lasts beyond the page.
    lasting: false,
    ready: false,
    // When the folder was ready, in ms of performance.now(): main() runs right after.
    readyMs: null,
    // Completed flushes, and whether one is running: the browser test waits on these.
    flushes: 0,
    inFlight: false,
    again: false,
    problem: null,
  };
  Module['knifeStorage'] = storage;

  var told = false;
  function tellOnce(text) {
    if (told) return;
    told = true;
    console.warn('knife-game: ' + text);
    var show = function () {
      var note = document.createElement('div');
      note.id = 'knife-storage-note';
      note.textContent = text;
      note.style.cssText =
        'position:fixed;left:0;right:0;top:0;padding:10px 14px;font:15px/1.35 sans-serif;color:#fff;' +
        'background:rgba(20,20,28,0.86);text-align:center;z-index:10;pointer-events:none;transition:opacity 1s';
      document.body.appendChild(note);
      setTimeout(function () { note.style.opacity = '0'; }, 7000);
      setTimeout(function () { note.remove(); }, 8500);
    };
    if (typeof document == 'undefined') return;
    if (document.body) show(); else document.addEventListener('DOMContentLoaded', show);
  }

  function notLasting(error) {
    storage.lasting = false;
    storage.problem = String(error && error.message || error);
    tellOnce('This browser does not let the game keep anything (private browsing?): progress ends with the page.');
  }

  storage.flush = function () {
    if (!storage.lasting) return;
    if (storage.inFlight) {
      storage.again = true;
      return;
    }
    storage.inFlight = true;
    FS.syncfs(false, function (error) {
      storage.inFlight = false;
      if (error) {
        storage.problem = String(error && error.message || error);
        tellOnce('The game could not keep its progress in this browser: ' + storage.problem);
      } else {
        storage.flushes++;
      }
      if (storage.again) {
        storage.again = false;
        storage.flush();
      }
    });
  };

  // Emscripten's IndexedDB layer aborts the whole program when there is none, so look first.
  function hasIndexedDB() {
    try {
      return typeof indexedDB != 'undefined' && !!indexedDB;
    } catch (error) {
      return false;
    }
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(dataDir);
    if (!hasIndexedDB()) {
      storage.ready = true;
      storage.readyMs = performance.now();
      notLasting('no IndexedDB');
      return;
    }
    try {
      FS.mount(IDBFS, {}, dataDir);
    } catch (error) {
      storage.ready = true;
      storage.readyMs = performance.now();
      notLasting(error);
      return;
    }
    addRunDependency('knife-storage');
    var settled = false;
    var settle = function (error) {
      if (settled) return;
      settled = true;
      if (error) notLasting(error); else storage.lasting = true;
      storage.ready = true;
      storage.readyMs = performance.now();
      removeRunDependency('knife-storage');
    };
    // A late answer after the timeout is ignored for good: sending the folder then would overwrite the stored
    // progress with the first-play record the game started on.
    setTimeout(function () { settle('IndexedDB did not answer'); }, openTimeoutMs);
    try {
      FS.syncfs(true, settle);
    } catch (error) {
      settle(error);
    }
  });
})();
