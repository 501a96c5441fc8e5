// Quellmar in the browser, the page's side (emscripten's pre-js, inside quellmar.js): the address's
// options become the command line, data/ is loaded from IndexedDB before the game starts and
// written back after every save, the canvas is drawn, a screenshot (F1) is offered as a PNG
// download, and every failure shows as a readable line. page.js (Module.quellmarShell) starts the
// game and starts it again after EXIT.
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
  var shell = Module.quellmarShell || {showMessage: function () {}, notice: function () {}};
  var state = {exitCode: null, saves: 0, saveFailures: 0, frames: 0, errors: [], screenshots: 0};
  window.quellmarState = state;

  function message(text) { shell.showMessage(text); }
  function notice(text) { shell.notice(text); }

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
  // Frames left to look for the picture an F1 press saves (the game writes it within a frame or
  // two); the names offered already.
  var shotFramesLeft = 0, shotsOffered = {};

  function onF1(event) {
    if (event.code === 'F1' && !event.repeat) shotFramesLeft = 30;
  }

  // An 8-bit BMP as the game writes it, as a PNG download named after it.
  function offerScreenshot(name) {
    var bytes = FS.readFile('/game/' + name);
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var offset = view.getUint32(10, true), width = view.getInt32(18, true), height = view.getInt32(22, true);
    var palette = 14 + view.getUint32(14, true);
    if (view.getUint16(28, true) !== 8 || width !== 640 || Math.abs(height) !== 480) return;
    var picture = document.createElement('canvas');
    picture.width = 640;
    picture.height = 480;
    var drawing = picture.getContext('2d');
    var pixels = drawing.createImageData(640, 480);
    for (var y = 0; y < 480; ++y) {
      var row = offset + (height > 0 ? 479 - y : y) * 640;
      for (var x = 0; x < 640; ++x) {
        var entry = palette + 4 * bytes[row + x], at = 4 * (y * 640 + x);
        pixels.data[at] = bytes[entry + 2];
        pixels.data[at + 1] = bytes[entry + 1];
        pixels.data[at + 2] = bytes[entry];
        pixels.data[at + 3] = 255;
      }
    }
    drawing.putImageData(pixels, 0, 0);
    var fileName = 'quellmar-' + name.replace(/\.bmp$/, '.png');
    picture.toBlob(function (blob) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = fileName;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
      state.screenshots++;
      notice('Screenshot saved as ' + fileName + ' (in the browser\'s downloads).');
      setTimeout(function () { notice(''); }, 4000);
    }, 'image/png');
  }

  function lookForScreenshot() {
    --shotFramesLeft;
    var names = FS.readdir('/game').filter(function (n) { return /^screenshot\d+\.bmp$/.test(n) && !shotsOffered[n]; });
    names.forEach(function (name) {
      shotsOffered[name] = true;
      shotFramesLeft = 0;
      offerScreenshot(name);
    });
  }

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
      window.addEventListener('keydown', onF1, true);
      return true;
    },
    putImage: function (rgba, frames) {
      image.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
      context.putImageData(image, 0, 0);
    },
    frameShown: function (frames) {
      if (state.frames === 0 && shell.started) shell.started();
      state.frames = frames;
      if (shotFramesLeft > 0) lookForScreenshot();
      if (hooks.onFrame) hooks.onFrame(frames, canvas);
    },
    // The page's pads in the browser's standard layout (a pad the browser knows no layout for is
    // read as if it had that one), at most `most` of them, each as 11 ints into the game's memory at
    // out: the page's index, then left, right, up, down (the D-pad or the left stick past half its
    // travel), A, B, Start, right shoulder, right trigger, left trigger (past a quarter). Returns
    // how many.
    readPads: function (out, most) {
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      var count = 0;
      for (var i = 0; pads && i < pads.length && count < most; ++i) {
        var pad = pads[i];
        if (!pad || pad.connected === false) continue;
        var pressed = function (n) { return pad.buttons[n] && pad.buttons[n].pressed ? 1 : 0; };
        var pulled = function (n) { return pad.buttons[n] && pad.buttons[n].value > 0.25 ? 1 : 0; };
        var x = pad.axes[0] || 0, y = pad.axes[1] || 0;
        var fields = [pad.index, pressed(14) || x < -0.5 ? 1 : 0, pressed(15) || x > 0.5 ? 1 : 0,
                      pressed(12) || y < -0.5 ? 1 : 0, pressed(13) || y > 0.5 ? 1 : 0, pressed(0), pressed(1),
                      pressed(9), pressed(5), pulled(7), pulled(6)];
        HEAP32.set(fields, (out >> 2) + 11 * count);
        ++count;
      }
      return count;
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
    window.removeEventListener('keydown', onF1, true);
    if (hooks.onExit) hooks.onExit(code);
    // EXIT in the menu: the page goes back to the title. A run with ?quit= (tests) ends there.
    if (code === 0 && !params.has('quit') && shell.restart)
      shell.restart();
    else if (code === 0)
      message('Quellmar has ended.');
    else
      message('Quellmar stopped: ' + (state.errors.length ? state.errors.join(' ') : 'exit code ' + code));
  };
  Module.onAbort = function (what) {
    var text = String(what);
    var reason = /fetching of the wasm failed/.test(text) ? 'part of the game could not be downloaded'
               : /CompileError|magic word|wasm/.test(text) ? 'part of the game arrived damaged'
               : 'it stopped with an error';
    message('Quellmar could not start in this browser: ' + reason + '. Reload the page; if this keeps ' +
            'happening, the site\'s copy of the game is damaged. (' + text + ')');
    state.exitCode = -1;
    if (hooks.onExit) hooks.onExit(-1);
  };
  return page;
})();
Module.quellmarPage = quellmarPage;
