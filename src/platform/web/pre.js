// Quellmar in the browser, the page's side (emscripten's pre-js, inside quellmar.js): the address's
// options become the command line, data/ is loaded from IndexedDB before the game starts and
// written back after every save, the canvas is drawn, and every failure shows as a readable line.
//
// The address may carry ?seed=N, ?script=... (a key script, lines split by newlines or ';'),
// ?autopilot=1, and for tests ?quit=SECONDS, ?trace=1 (the trace, line by line, to the page),
// ?fast=1 (the program clock runs as fast as it can instead of on the page's clock) and
// ?audiorate=N (read by audio.js: the sound's AudioContext at N Hz). A page may set
// window.quellmarHooks = {onFrame(frames, canvas), onTraceLine(line), onExit(code), onSaved(n)}
// before quellmar.js loads.
var quellmarPage = (function () {
  var params = new URLSearchParams(window.location.search);
  var hooks = window.quellmarHooks || {};
  var state = {exitCode: null, saves: 0, saveFailures: 0, frames: 0, errors: []};
  window.quellmarState = state;

  function message(text) {
    var box = document.getElementById('message');
    if (!box) return;
    box.textContent = text;
    box.hidden = false;
  }
  function notice(text) {
    var line = document.getElementById('notice');
    if (!line) return;
    line.textContent = text || '';
    line.hidden = !text;
  }

  var args = [];
  var script = null;
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('script')) {
    script = params.get('script').replace(/;/g, '\n');
    args.push('--script', 'script.txt');
  }
  if (params.get('autopilot') === '1') args.push('--autopilot');
  if (params.has('quit')) args.push('--quit-after', params.get('quit'));
  var tracing = params.get('trace') === '1';
  if (tracing) args.push('--trace', '/dev/quellmar-trace');

  var canvas = null, context = null, image = null;
  var traceLine = [];
  var syncing = false, syncAgain = false;

  var page = {
    unpaced: params.get('fast') === '1',
    openCanvas: function () {
      canvas = document.getElementById('canvas');
      if (!canvas) return false;
      canvas.width = 640;
      canvas.height = 480;
      context = canvas.getContext('2d', {alpha: false});
      image = context.createImageData(640, 480);
      document.getElementById('message').hidden = true;
      return true;
    },
    putImage: function (rgba, frames) {
      image.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
      context.putImageData(image, 0, 0);
    },
    frameShown: function (frames) {
      state.frames = frames;
      if (hooks.onFrame) hooks.onFrame(frames, canvas);
    },
    saveFiles: function () {
      if (syncing) {
        syncAgain = true;
        return;
      }
      syncing = true;
      FS.syncfs(false, function (error) {
        syncing = false;
        if (error) {
          // What the game shows stays in memory; it is written again shortly.
          state.saveFailures++;
          notice('Your scores could not be saved in this browser yet; trying again.');
          setTimeout(page.saveFiles, 2000);
          return;
        }
        state.saves++;
        notice('');
        if (hooks.onSaved) hooks.onSaved(state.saves);
        if (syncAgain) {
          syncAgain = false;
          page.saveFiles();
        }
      });
    },
  };

  function traceByte(c) {
    if (c !== 10) {
      traceLine.push(c);
      return;
    }
    var line = String.fromCharCode.apply(null, traceLine);
    traceLine = [];
    if (hooks.onTraceLine) hooks.onTraceLine(line);
  }

  Module.arguments = args;
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree('/game/data');
    FS.mount(IDBFS, {}, '/game/data');
    FS.chdir('/game');
    if (script !== null) FS.writeFile('/game/script.txt', script);
    if (tracing) FS.createDevice('/dev', 'quellmar-trace', null, traceByte);
    addRunDependency('quellmar-saved-files');
    FS.syncfs(true, function (error) {
      // Without IndexedDB (a private window may refuse it) the game plays, and forgets its scores.
      if (error) notice('This browser keeps no saved scores for this page: ' + error);
      removeRunDependency('quellmar-saved-files');
    });
  });
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) {
    console.warn(text);
    state.errors.push(text);
  };
  Module.onExit = function (code) {
    state.exitCode = code;
    if (code === 0)
      message('Quellmar has ended. Reload the page to play again.');
    else
      message('Quellmar stopped: ' + (state.errors.length ? state.errors.join(' ') : 'exit code ' + code));
    if (hooks.onExit) hooks.onExit(code);
  };
  Module.onAbort = function (what) {
    var text = String(what);
    var reason = /fetching of the wasm failed/.test(text) ? 'quellmar.wasm could not be downloaded'
               : /CompileError|magic word/.test(text) ? 'quellmar.wasm is damaged'
               : 'it stopped with an error';
    message('Quellmar could not start in this browser: ' + reason +
            '. Build the page again with "make web". (' + text + ')');
    state.exitCode = -1;
    if (hooks.onExit) hooks.onExit(-1);
  };
  return page;
})();
Module.quellmarPage = quellmarPage;
