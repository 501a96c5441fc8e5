// Quellmar's page around the canvas: the checks a player's browser must pass, the download of the
// game with its progress bar, the bar below the picture (full screen, mute, picture size, the keys),
// and starting the game again at the title after EXIT. The game itself is quellmar.js (a factory,
// createQuellmar), with pre.js and audio.js inside it.
//
// window.quellmarLoad tells a page what the loading does: phase ('checking', 'downloading',
// 'starting', 'running' or 'failed'), loaded and total (bytes of the two big files as they come
// over the network), compressed (whether the gzipped files were used) and firstFrameMs (the page's
// clock when the first picture was shown). window.quellmarShell.instance is the running game's
// module (window.Module names it too), and quellmarShell.starts counts the games started.
(function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var canvas = document.getElementById('canvas');
  var load = (window.quellmarLoad = {phase: 'checking', loaded: 0, total: 0, compressed: false, firstFrameMs: null});
  var shell = (window.quellmarShell = {instance: null, starts: 0});
  var wasmBytes = null, dataBytes = null;

  // ---- what a player reads -------------------------------------------------------------------

  function showMessage(text, command) {
    var box = document.getElementById('message');
    box.textContent = text;
    if (command) {
      var line = document.createElement('p');
      var code = document.createElement('code');
      code.textContent = command;
      line.appendChild(code);
      box.appendChild(line);
    }
    box.hidden = false;
    document.getElementById('loading').hidden = true;
  }
  function fail(text, command) {
    load.phase = 'failed';
    showMessage(text, command);
    window.quellmarState = window.quellmarState || {};
    window.quellmarState.exitCode = -1;
  }
  shell.showMessage = showMessage;
  shell.notice = function (text) {
    var line = document.getElementById('notice');
    line.textContent = text || '';
    line.hidden = !text;
  };

  // ---- the picture's size --------------------------------------------------------------------

  var kScaleKey = 'quellmar.scale';
  // The player's choice, or null before any.
  function storedScale() {
    try {
      var choice = window.localStorage.getItem(kScaleKey);
      return choice === 'fill' || choice === 'crisp' ? choice : null;
    } catch (e) {
      return null;  // storage refused (a private window): the default each time
    }
  }
  var scaleChoice = document.getElementById('scale');
  var chosen = storedScale();
  function fit() {
    var stage = document.getElementById('stage');
    var ratio = window.devicePixelRatio || 1;
    var width = stage.clientWidth, height = stage.clientHeight;
    var fits = Math.min(width * ratio / 640, height * ratio / 480);
    // Until the player chooses: crisp where whole multiples show the picture at least twice its
    // size, else (a laptop's window, a phone) as large as the window allows.
    if (!chosen) scaleChoice.value = fits >= 2 ? 'crisp' : 'fill';
    // Crisp: whole multiples of the picture, each of its pixels the same block of the screen's. A
    // window smaller than the picture shrinks it rather than cutting it off.
    var scale = scaleChoice.value === 'fill' || fits < 1 ? fits : Math.floor(fits);
    canvas.style.width = (640 * scale / ratio) + 'px';
    canvas.style.height = (480 * scale / ratio) + 'px';
  }
  if (chosen) scaleChoice.value = chosen;
  scaleChoice.addEventListener('change', function () {
    chosen = scaleChoice.value;
    try {
      window.localStorage.setItem(kScaleKey, chosen);
    } catch (e) {
      // Not remembered; it still applies now.
    }
    fit();
    canvas.focus();
  });
  window.addEventListener('resize', fit);
  fit();

  // ---- the bar ---------------------------------------------------------------------------------

  // The buttons never keep the focus: Enter is a key of the game, not a click of the last button.
  document.getElementById('fullscreen').addEventListener('click', function () {
    var request = canvas.requestFullscreen || canvas.webkitRequestFullscreen;
    if (request) {
      var done = request.call(canvas);
      if (done && done.catch) done.catch(function () { shell.notice('This browser refused full screen.'); });
    }
    canvas.focus();
  });
  var muteButton = document.getElementById('mute');
  var kMuteKey = 'quellmar.muted';
  shell.muted = false;
  try {
    shell.muted = window.localStorage.getItem(kMuteKey) === '1';
  } catch (e) {
    // storage refused: sound on
  }
  function showMute() {
    muteButton.setAttribute('aria-pressed', shell.muted ? 'true' : 'false');
    muteButton.textContent = shell.muted ? 'Sound off' : 'Mute';
    if (shell.instance && shell.instance.quellmarAudio) shell.instance.quellmarAudio.setMuted(shell.muted);
  }
  muteButton.addEventListener('click', function () {
    shell.muted = !shell.muted;
    try {
      window.localStorage.setItem(kMuteKey, shell.muted ? '1' : '0');
    } catch (e) {
      // Not remembered; it still applies now.
    }
    showMute();
    canvas.focus();
  });
  showMute();

  // ---- the checks ------------------------------------------------------------------------------

  var kNeeds = 'This browser cannot run Quellmar: it needs WebAssembly SIMD, found in Chrome 91, ' +
               'Firefox 89, Safari 16.4 and later.';
  // The smallest module that uses a SIMD instruction (i8x16.popcnt of a splat).
  var kSimdProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
                                   65, 0, 253, 15, 253, 98, 11]);
  function canRun() {
    try {
      return typeof WebAssembly === 'object' && WebAssembly.validate(kSimdProbe);
    } catch (e) {
      return false;
    }
  }

  // ---- the download ----------------------------------------------------------------------------

  var parts = {};
  function showProgress() {
    var loaded = 0, total = 0;
    for (var name in parts) {
      loaded += parts[name].loaded;
      total += parts[name].total;
    }
    load.loaded = loaded;
    load.total = total;
    var fraction = total > 0 ? Math.min(1, loaded / total) : 0;
    document.querySelector('#progress div').style.width = (100 * fraction).toFixed(1) + '%';
    document.getElementById('loading-text').textContent =
        'Loading Quellmar\u2026 ' + (total > 0 ? Math.round(100 * fraction) + ' %' : Math.round(loaded / 1024) + ' KB');
  }

  // The file's bytes, counted into the bar as they arrive.
  function fetchCounted(url, name) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      var part = (parts[name] = {loaded: 0, total: Number(response.headers.get('Content-Length')) || 0});
      showProgress();
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          part.loaded = buffer.byteLength;
          showProgress();
          return new Uint8Array(buffer);
        });
      }
      var reader = response.body.getReader(), chunks = [];
      function next() {
        return reader.read().then(function (step) {
          if (step.done) return chunks;
          chunks.push(step.value);
          part.loaded += step.value.length;
          showProgress();
          return next();
        });
      }
      return next().then(function () {
        var bytes = new Uint8Array(part.loaded), at = 0;
        chunks.forEach(function (chunk) {
          bytes.set(chunk, at);
          at += chunk.length;
        });
        part.total = part.loaded;
        showProgress();
        return bytes;
      });
    });
  }

  function gunzip(bytes) {
    // A server that sent the file with its own gzip encoding has unpacked it already.
    if (bytes[0] !== 0x1f || bytes[1] !== 0x8b) return Promise.resolve(bytes);
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer().then(function (buffer) { return new Uint8Array(buffer); });
  }

  // The gzipped file where this browser can unpack it; the plain one otherwise, or when the gzipped
  // one is missing or damaged.
  function fetchFile(name) {
    var plain = function () {
      load.compressed = false;
      return fetchCounted(name, name);
    };
    if (typeof DecompressionStream !== 'function') return plain();
    load.compressed = true;
    return fetchCounted(name + '.gz', name).then(gunzip).catch(plain);
  }

  // ---- the game ----------------------------------------------------------------------------------

  function start() {
    load.phase = 'starting';
    document.getElementById('loading-text').textContent = 'Starting Quellmar\u2026';
    var module = {
      wasmBinary: wasmBytes,
      // The art, fetched above; a copy for each start, as the game's file system may keep it.
      getPreloadedPackage: function () { return dataBytes.slice().buffer; },
      quellmarShell: shell,
    };
    shell.instance = module;
    shell.starts++;
    window.Module = module;
    createQuellmar(module).catch(function (error) {
      // pre.js has said what went wrong (onAbort); this is for a factory that failed before it.
      var said = window.quellmarState && window.quellmarState.exitCode === -1;
      if (!said) fail('Quellmar could not start in this browser: ' + error);
      load.phase = 'failed';
    });
  }
  // The game has shown its first picture.
  shell.started = function () {
    document.getElementById('loading').hidden = true;
    if (load.phase !== 'running') {
      load.phase = 'running';
      if (load.firstFrameMs === null) load.firstFrameMs = performance.now();
    }
    showMute();
  };
  // EXIT: the title again, from the files already here (the scores come back from IndexedDB).
  shell.restart = function () {
    shell.notice('');
    setTimeout(start, 0);
  };

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = function () { reject(new Error(src + ' could not be downloaded')); };
      document.body.appendChild(script);
    });
  }

  if (window.location.protocol === 'file:') {
    fail('Quellmar must be served over http: a browser does not run it from a folder on disk. In ' +
         'this folder, run the line below, then open http://localhost:8000/ in the browser.',
         'python3 -m http.server 8000');
    return;
  }
  if (!canRun()) {
    fail(kNeeds);
    return;
  }
  load.phase = 'downloading';
  showProgress();
  Promise.all([fetchFile('quellmar.wasm'), fetchFile('quellmar.data'), loadScript('quellmar.js')])
      .then(function (files) {
        wasmBytes = files[0];
        dataBytes = files[1];
        start();
      })
      .catch(function (error) {
        fail('Quellmar could not be downloaded (' + error.message + '). Check the connection and ' +
             'reload the page; if this keeps happening, the site is missing some of the game\'s files.');
      });
})();
