// The browser build's tests, in one run of Debian's headless Chromium (driven by playwright-core):
//   exact     a seed and a key script give the same trace, line for line, as the native headless
//             run, and the canvas at the screenshot shows the native screenshot's pixels
//   keys      keys pressed in the browser start a one-player story game and fly the ship
//   reload    a high score written in the browser is still there after a reload (IndexedDB)
//   broken    a damaged or missing .wasm shows a readable message, not a blank page
//   messages  opened from disk, or in a browser without WebAssembly (or its SIMD), the page says
//             what a player can do, and no message mentions the build
//   load      the download (gzipped, within 900 KB in all) moves the progress bar, on localhost and
//             on a throttled 1.6 Mbit/s, 150 ms link; the first frame's time is reported
//   hidden    a hidden page during play opens the pause prompt: the game's clock and the sound stop;
//             the sound comes back with the page
//   bar       full screen (the canvas), mute (nothing reaches the speakers, the game mixes on), the
//             picture's size (filling the window where whole multiples would give 1x; the crisp
//             choice kept across a reload), the favicon, the legend
//   pad       a gamepad (a navigator.getGamepads stand-in) plugged in during play flies the ship;
//             unplugged, it lets go of its keys
//   touch     in an emulated phone, two fingers at once on the on-screen controls fly the ship,
//             and the page neither scrolls nor zooms (OUT_DIR gets a screenshot of the phone)
//   screenshot F1 downloads a PNG with the canvas's pixels
//   exit      EXIT in the menu brings the title back; the page goes on
//   sound     no sound before the player acts; after a key press the page's AudioContext runs and
//             the game's mixer delivers sound, which the options screen's volumes bring to silence
//             (at the mixer's 48 kHz and, converted by the game, at 44.1 kHz)
// Usage: node tests/web/web_test.mjs WEB_DIR NATIVE_GAME ART_DIR [OUT_DIR]
// (the page folder from `make web`, the native program and the art it draws with; OUT_DIR gets the
// screenshot of the interactive game).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import {chromium} from 'playwright-core';

const [webDir, nativeGame, artDir, outDir = webDir + '-test'] = process.argv.slice(2).map((p) => path.resolve(p));
if (!webDir || !nativeGame || !artDir) {
  console.error('usage: node web_test.mjs WEB_DIR NATIVE_GAME ART_DIR [OUT_DIR]');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quellmar-web-'));

// ---- the native reference -------------------------------------------------------------------

// Runs the native program headless in a folder of its own (with the art), resolves to that folder.
// (Not spawnSync: the browser's tests run meanwhile.)
function runNative(name, args, folder = path.join(scratch, name)) {
  fs.mkdirSync(folder, {recursive: true});
  if (!fs.existsSync(path.join(folder, 'Graphics'))) fs.symlinkSync(artDir, path.join(folder, 'Graphics'));
  // The program beside its art, as in a build folder: it keeps its data/ and screenshots there.
  const program = path.join(folder, 'quellmar');
  if (!fs.existsSync(program)) {
    try {
      fs.linkSync(nativeGame, program);
    } catch {
      fs.copyFileSync(nativeGame, program);
      fs.chmodSync(program, 0o755);
    }
  }
  return new Promise((resolve, reject) => {
    const child = spawn(program, ['--headless', ...args], {cwd: folder, stdio: ['ignore', 'ignore', 'pipe']});
    let errors = '';
    child.stderr.on('data', (d) => (errors += d));
    child.on('error', reject);
    child.on('close', (code) => code === 0 ? resolve(folder)
                                          : reject(new Error(`native ${args.join(' ')}: exit ${code}: ${errors}`)));
  });
}

// An 8-bit BMP as the game writes it: RGB bytes, top row first.
function bmpToRgb(bytes) {
  const offset = bytes.readUInt32LE(10), width = bytes.readInt32LE(18), height = bytes.readInt32LE(22);
  const bits = bytes.readUInt16LE(28);
  if (bits !== 8 || width !== 640 || Math.abs(height) !== 480) throw new Error('not a 640 x 480 8-bit BMP');
  const palette = 14 + bytes.readUInt32LE(14);
  const rgb = Buffer.alloc(640 * 480 * 3);
  for (let y = 0; y < 480; ++y) {
    const row = offset + (height > 0 ? 479 - y : y) * 640;
    for (let x = 0; x < 640; ++x) {
      const entry = palette + 4 * bytes[row + x];
      rgb[3 * (y * 640 + x)] = bytes[entry + 2];
      rgb[3 * (y * 640 + x) + 1] = bytes[entry + 1];
      rgb[3 * (y * 640 + x) + 2] = bytes[entry];
    }
  }
  return rgb;
}

// ---- the page's server ----------------------------------------------------------------------

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.gz': 'application/gzip', '.png': 'image/png'};
// One server per test, so that each has an origin (and an IndexedDB) of its own. `wasm` is what to
// serve for quellmar.wasm (and its gzipped copy): 'good', 'broken' (bytes that are no WebAssembly)
// or 'missing'. The server counts the bytes it sent (sent.bytes, sent.files by name).
async function serve(wasm = 'good') {
  const sent = {bytes: 0, files: {}};
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(webDir, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    const type = types[path.extname(file)];
    if ((name === '/quellmar.wasm' || name === '/quellmar.wasm.gz') && wasm !== 'good') {
      if (wasm === 'missing') {
        response.writeHead(404).end('not found');
      } else {
        response.writeHead(200, {'Content-Type': type}).end(Buffer.from('this is not WebAssembly, only junk'));
      }
      return;
    }
    if (!type || !fs.existsSync(file)) {
      response.writeHead(404).end('not found');
      return;
    }
    const size = fs.statSync(file).size;
    sent.bytes += size;
    sent.files[name.slice(1)] = size;
    response.writeHead(200, {'Content-Type': type, 'Content-Length': size, 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, url: `http://127.0.0.1:${server.address().port}/`, sent};
}

// ---- the browser ----------------------------------------------------------------------------

const context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
  executablePath: '/usr/bin/chromium',
  headless: true,
  viewport: {width: 1280, height: 960},
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

// Before the game's script: hooks that collect the trace, note the end, and keep the canvas of the
// first frame shown after the game wrote screenshot1.bmp (that frame shows the picture it saved).
function installHooks() {
  const t = (window.__test = {trace: [], exitCode: null, captured: null, saved: 0, keys: []});
  // Whether the browser's own action (scrolling, help) was stopped, key by key, as the page's
  // listeners below the game's see it.
  document.addEventListener('keydown', (e) => t.keys.push(`${e.code}${e.ctrlKey ? '+ctrl' : ''}:${e.defaultPrevented}`));
  window.quellmarHooks = {
    onTraceLine: (line) => t.trace.push(line),
    onExit: (code) => (t.exitCode = code),
    onSaved: (n) => (t.saved = n),
    onFrame: (frames, canvas) => {
      if (t.captured || !Module.FS.analyzePath('/game/screenshot1.bmp').exists) return;
      t.captured = canvas.getContext('2d').getImageData(0, 0, 640, 480).data.slice();
    },
  };
}

// `before` runs in the page before its own scripts (a stand-in of the test's); `setUp(page)` runs
// before the page is opened (the network's or the screen's emulation).
async function openPage(url, {before = null, arg = null, setUp = null} = {}) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.addInitScript(installHooks);
  if (before) await page.addInitScript(before, arg);
  if (setUp) await setUp(page);
  await page.goto(url);
  return page;
}

async function waitForExit(page, seconds) {
  await page.waitForFunction(() => window.__test.exitCode !== null, null, {timeout: seconds * 1000});
  return page.evaluate(() => window.__test.exitCode);
}

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

async function pageFile(page, name) {
  const text = await page.evaluate(
      ([name, encode]) => {
        const path = '/game/' + name;
        if (!Module.FS.analyzePath(path).exists) return null;
        return eval('(' + encode + ')')(Module.FS.readFile(path));
      },
      [name, toBase64.toString()]);
  return text === null ? null : Buffer.from(text, 'base64');
}

function scriptParam(lines) { return encodeURIComponent(lines.join('\n')); }

// ---- the tests ------------------------------------------------------------------------------

// A one-player story game from the menu: story game, one player, the intro skipped.
const kStartOnePlayer = ['10000 down Enter', '10100 up Enter', '13000 down Enter', '13100 up Enter',
                         '16000 down Esc', '16100 up Esc'];

async function testExact() {
  const seed = 7, quit = 23.5;
  const script = [...kStartOnePlayer, '17000 down Up', '17000 down Enter', '18500 down Left', '19500 up Left',
                  '20000 up Up', '21000 down F1', '21100 up F1', '21500 down Right', '22500 up Right',
                  '22600 up Enter'];
  fs.writeFileSync(path.join(scratch, 'exact.txt'), script.join('\n') + '\n');
  const native = await runNative('exact', ['--seed', String(seed), '--script', path.join(scratch, 'exact.txt'),
                                     '--trace', 'trace.jsonl', '--quit-after', String(quit)]);
  const nativeTrace = fs.readFileSync(path.join(native, 'trace.jsonl'), 'utf8').split('\n').filter((l) => l);
  const {server, url} = await serve();
  try {
    const page = await openPage(`${url}?seed=${seed}&quit=${quit}&trace=1&script=${scriptParam(script)}`);
    // The sound plays through the whole run (a click starts it, and a click is no key of the game):
    // it must not change a line of the trace.
    await page.waitForFunction(() => (window.quellmarState.audio || {}).state === 'waiting', null, {timeout: 60000});
    await page.locator('#canvas').click();
    const code = await waitForExit(page, quit + 90);
    if (code !== 0) throw new Error(`the page's game ended with ${code}`);
    const trace = await page.evaluate(() => window.__test.trace);
    if (nativeTrace.length < 150) throw new Error(`the native run traced only ${nativeTrace.length} frames`);
    if (trace.length !== nativeTrace.length)
      throw new Error(`the browser traced ${trace.length} frames, the native run ${nativeTrace.length}`);
    trace.forEach((line, i) => {
      if (line !== nativeTrace[i]) throw new Error(`trace line ${i + 1} differs:\n  ${line}\n  ${nativeTrace[i]}`);
    });
    // The screenshot the page's game saved, byte for byte, and the canvas that showed it.
    const nativeBmp = fs.readFileSync(path.join(native, 'screenshot1.bmp'));
    const pageBmp = await pageFile(page, 'screenshot1.bmp');
    if (!pageBmp || !pageBmp.equals(nativeBmp)) throw new Error('the page saved another screenshot1.bmp');
    const captured = await page.evaluate(
        (encode) => window.__test.captured && eval('(' + encode + ')')(window.__test.captured), toBase64.toString());
    if (!captured) throw new Error('no frame was shown after the screenshot');
    const rgba = Buffer.from(captured, 'base64'), rgb = bmpToRgb(nativeBmp);
    let differ = 0, first = -1, colours = new Set();
    for (let i = 0; i < 640 * 480; ++i) {
      colours.add(rgb.readUIntBE(3 * i, 3));
      if (rgba[4 * i] !== rgb[3 * i] || rgba[4 * i + 1] !== rgb[3 * i + 1] || rgba[4 * i + 2] !== rgb[3 * i + 2] ||
          rgba[4 * i + 3] !== 255) {
        if (first < 0) first = i;
        ++differ;
      }
    }
    if (differ) throw new Error(`${differ} canvas pixels differ from the screenshot, first at (${first % 640}, ${Math.floor(first / 640)})`);
    if (colours.size < 16) throw new Error(`the screenshot has only ${colours.size} colours: not a frame of play`);
    const audio = await page.evaluate(() => window.quellmarState.audio);
    if (!(audio.frames > audio.rate * 5 && audio.peak > 0.01))
      throw new Error(`the sound did not play along: ${JSON.stringify(audio)}`);
    await page.close();
    return `${trace.length} trace lines and ${colours.size} colours of the canvas as the native run, ` +
           `with ${(audio.frames / audio.rate).toFixed(1)} s of sound (${audio.underruns} underruns, ` +
           `${audio.busyMs.toFixed(0)} ms of the page's time)`;
  } finally {
    server.close();
  }
}

async function testKeys() {
  const {server, url} = await serve();
  try {
    const page = await openPage(`${url}?seed=3&trace=1`);
    await page.waitForFunction(() => window.quellmarState && window.quellmarState.frames > 0, null, {timeout: 60000});
    const press = async (key, hold = 100) => {
      await page.keyboard.down(key);
      await page.waitForTimeout(hold);
      await page.keyboard.up(key);
    };
    // The logo, then the menu's story game, one player, the intro skipped.
    await page.waitForTimeout(10000);
    await press('Enter');
    await page.waitForTimeout(3000);
    await press('Enter');
    await page.waitForTimeout(3000);
    await press('Escape');
    await page.waitForFunction(() => window.__test.trace.length > 0, null, {timeout: 20000});
    // Fly: thrust and turn, firing.
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('ArrowLeft');
    await page.waitForTimeout(600);
    await press('Enter', 300);
    await page.waitForTimeout(600);
    await page.keyboard.up('ArrowLeft');
    await page.keyboard.up('ArrowUp');
    await page.waitForTimeout(300);
    const shot = path.join(outDir, 'keys-play.png');
    await page.screenshot({path: shot});
    const lines = await page.evaluate(() => window.__test.trace);
    const first = JSON.parse(lines[0]), last = JSON.parse(lines[lines.length - 1]);
    const ship = last.players[0];
    if (last.game_mode !== 1 || last.player_count !== 1) throw new Error(`not a one-player story game: ${lines.at(-1)}`);
    if (ship.heading === first.players[0].heading) throw new Error('the ship never turned');
    if (ship.x === first.players[0].x && ship.y === first.players[0].y) throw new Error('the ship never moved');
    if (ship.shots_fired === 0) throw new Error('the ship never fired');
    // The game's keys do not reach the browser (the arrows would scroll, F1 open help); with Ctrl
    // held a key stays the browser's, and keys the game does not read (Space) are left alone.
    await press('F1');
    await page.keyboard.press('Control+KeyS');
    await page.keyboard.press('Space');
    const keys = await page.evaluate(() => window.__test.keys);
    for (const expected of ['Enter:true', 'Escape:true', 'ArrowUp:true', 'ArrowLeft:true', 'F1:true',
                            'KeyS+ctrl:false', 'Space:false'])
      if (!keys.includes(expected)) throw new Error(`expected ${expected} among the keys: ${keys.join(' ')}`);
    await page.close();
    return `${lines.length} frames of play, heading ${ship.heading}, ${ship.shots_fired} shots; screenshot ${shot}`;
  } finally {
    server.close();
  }
}

async function testReload() {
  // The pilot flies a one-player story game with seed 1 until its ship is destroyed in stage 4
  // (547.6 s of program clock). The pilot answers N to the score's prompt, so Y is held through the
  // game's end: the prompt waits for Y to be let go, and Y is let go and pressed again when the
  // pilot's tap of N is up (it holds N for the first 60 ms of every 120); Y stays down through the
  // prompt's opening slide, after which the prompt reads it. Then a name, Enter, and Enter again to
  // leave the table. (A change of play moves the moment of the end: the native run then records no
  // score, and the test says the script is off.)
  const seed = 1, quit = 561;
  const script = ['10000 down Enter', '10100 up Enter', '13000 down Enter', '13100 up Enter', '546000 down Y',
                  '550755 up Y', '550758 down Y', '552600 up Y', '554600 type WEB', '555600 down Enter',
                  '555700 up Enter', '557600 down Enter', '557700 up Enter'];
  fs.writeFileSync(path.join(scratch, 'reload.txt'), script.join('\n') + '\n');
  const args = ['--seed', String(seed), '--autopilot', '--script', path.join(scratch, 'reload.txt'),
                '--quit-after', String(quit)];
  const native = await runNative('reload', args);
  const table = path.join(native, 'data/hs.dat');
  if (!fs.existsSync(table)) throw new Error('the native game recorded no score: the script is off');
  const nativeFirst = fs.readFileSync(table);
  await runNative('reload', args, native);  // the same game again: its score goes in below the first
  const nativeSecond = fs.readFileSync(table);
  const {server, url} = await serve();
  try {
    const address = `${url}?fast=1&autopilot=1&seed=${seed}&quit=${quit}&script=${scriptParam(script)}`;
    const page = await openPage(address);
    if (await waitForExit(page, 240) !== 0) throw new Error('the first game did not end well');
    await page.waitForFunction(() => window.quellmarState.saves > 0, null, {timeout: 10000}).catch(async () => {
      throw new Error(`no save reached IndexedDB: ${await page.evaluate(() => JSON.stringify(window.quellmarState))}`);
    });
    const first = await pageFile(page, 'data/hs.dat');
    if (!first || !first.equals(nativeFirst)) throw new Error('the table written in the browser differs from the native one');
    // A new page load reads the table back from IndexedDB before the game starts.
    await page.reload();
    await page.waitForFunction(() => window.quellmarState && window.quellmarState.frames > 0, null, {timeout: 60000});
    const kept = await pageFile(page, 'data/hs.dat');
    if (!kept || !kept.equals(nativeFirst)) throw new Error('the table did not survive the reload');
    if (await waitForExit(page, 240) !== 0) throw new Error('the second game did not end well');
    const second = await pageFile(page, 'data/hs.dat');
    if (!second || !second.equals(nativeSecond))
      throw new Error('the second game did not add its score to the kept table as the native run did');
    await page.close();
    return `hs.dat (${first.length} bytes) kept across the reload; the second game ranked below the first`;
  } finally {
    server.close();
  }
}

async function testBroken(kind) {
  const {server, url} = await serve(kind);
  try {
    const page = await openPage(url);
    await page.waitForFunction(() => window.__test.exitCode !== null || (window.quellmarState || {}).exitCode != null,
                               null, {timeout: 30000});
    const box = page.locator('#message');
    if (!(await box.isVisible())) throw new Error('no message shows');
    const text = await box.innerText();
    if (!/could not (start|be downloaded)/.test(text) || /\bmake\b/.test(text)) throw new Error(`the message reads "${text}"`);
    await page.close();
    return `"${text.slice(0, 90)}..."`;
  } finally {
    server.close();
  }
}

// The page's sound at the context's rate: the game's mixer at its own 48 kHz, or converted by the
// game when the context runs at another rate (audiorate asks for one, as some browsers impose).
async function testSound(audiorate) {
  const {server, url} = await serve();
  try {
    const page = await openPage(`${url}?seed=3${audiorate ? '&audiorate=' + audiorate : ''}`);
    const audio = () => page.evaluate(() => window.quellmarState.audio);
    const press = async (key) => {
      await page.keyboard.down(key);
      await page.waitForTimeout(100);
      await page.keyboard.up(key);
      await page.waitForTimeout(300);
    };
    // The peak of what the mixer delivers over the next `ms`, and how many frames that was.
    const listen = async (ms) => {
      const before = await page.evaluate(() => {
        window.quellmarState.audio.peak = 0;
        return window.quellmarState.audio.frames;
      });
      await page.waitForTimeout(ms);
      const after = await audio();
      return {peak: after.peak, frames: after.frames - before};
    };
    await page.waitForFunction(() => window.quellmarState.frames > 0, null, {timeout: 60000});
    // The game's device is open, but nothing has started it: no context, no sound.
    await page.waitForTimeout(2000);
    const idle = await audio();
    if (idle.state !== 'waiting' || idle.frames !== 0 || idle.rate !== 0)
      throw new Error(`the sound started before any key: ${JSON.stringify(idle)}`);
    // On the menu (after the logo), a key press starts it: the calm piece.
    await page.waitForTimeout(8000);
    await press('ArrowDown');
    const rate = audiorate || 48000;
    await page.waitForFunction((rate) => window.quellmarState.audio.frames > rate / 2, rate, {timeout: 10000});
    const started = await audio();
    if (started.state !== 'running' || started.rate !== rate)
      throw new Error(`the sound does not run at ${rate} Hz: ${JSON.stringify(started)}`);
    if (started.aheadMs > 50) throw new Error(`the sound is scheduled ${started.aheadMs} ms ahead`);
    // The mixer makes its 48 kHz, converted to the context's rate (one block of it read ahead).
    if (Math.abs(started.mixed - started.frames * 48000 / rate) > 256 + 2)
      throw new Error(`the mixer made ${started.mixed} frames for ${started.frames} at ${rate} Hz`);
    // The options screen (the music goes on), both volumes stepped 75 % -> 100 % -> 0 %.
    await press('ArrowDown');
    await press('Enter');
    await page.waitForTimeout(1500);
    const music = await listen(1000);
    if (music.peak < 0.01 || music.frames < rate / 4) throw new Error(`no music on the options screen: ${JSON.stringify(music)}`);
    for (const key of ['Enter', 'Enter', 'ArrowDown', 'Enter', 'Enter']) await press(key);
    await page.waitForTimeout(300);
    const silent = await listen(1000);
    if (silent.frames < rate / 4) throw new Error(`the sound stopped: ${JSON.stringify(silent)}`);
    if (silent.peak !== 0) throw new Error(`volumes 0 still sound, peak ${silent.peak}`);
    const errors = await page.evaluate(() => window.quellmarState.errors);
    if (errors.length) throw new Error(`the game warned: ${errors.join(' ')}`);
    await page.close();
    return `${rate} Hz, music peak ${music.peak.toFixed(3)} over ${music.frames} frames, ` +
           `${started.aheadMs.toFixed(1)} ms ahead (+ ${started.outputMs.toFixed(1)} ms the browser's); silent at volumes 0`;
  } finally {
    server.close();
  }
}

// ---- the page around the game ---------------------------------------------------------------

// Opened from disk, or in a browser that cannot run the game: a sentence a player can act on.
async function testMessages() {
  const kNeeds = 'This browser cannot run Quellmar: it needs WebAssembly SIMD, found in Chrome 91, Firefox 89, ' +
                 'Safari 16.4 and later.';
  const {server, url} = await serve();
  try {
    const cases = [
      {name: 'file://', url: 'file://' + path.join(webDir, 'index.html'), says: ['served over http', 'python3 -m http.server']},
      {name: 'no WebAssembly', url, before: () => delete window.WebAssembly, says: [kNeeds]},
      {name: 'no SIMD', url, before: () => (WebAssembly.validate = () => false), says: [kNeeds]},
    ];
    const seen = [];
    for (const c of cases) {
      const page = await openPage(c.url, {before: c.before});
      await page.waitForFunction(() => (window.quellmarLoad || {}).phase === 'failed', null, {timeout: 20000});
      const text = await page.locator('#message').innerText();
      for (const words of c.says) if (!text.includes(words)) throw new Error(`${c.name}: "${text}" lacks "${words}"`);
      if (/\bmake\b/.test(text)) throw new Error(`${c.name}: "${text}" speaks of make`);
      if (await page.evaluate(() => !!window.Module)) throw new Error(`${c.name}: the game started anyway`);
      seen.push(c.name);
      await page.close();
    }
    return seen.join(', ');
  } finally {
    server.close();
  }
}

// The first download and its progress bar, on localhost and on a slow link (Chromium's network
// emulation: 1.6 Mbit/s down, 150 ms each way). The times are reported, not judged.
async function testLoad() {
  const kMostBytes = 900 * 1024;
  const profiles = [
    {name: 'localhost', conditions: null},
    {name: '1.6 Mbit/s, 150 ms', conditions: {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
                                              uploadThroughput: 0.75e6 / 8}},
  ];
  const report = [];
  for (const profile of profiles) {
    const {server, url, sent} = await serve();
    try {
      const setUp = async (page) => {
        if (!profile.conditions) return;
        const cdp = await page.context().newCDPSession(page);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', profile.conditions);
      };
      // The bar's width as the page draws it, sampled every 20 ms until the first frame.
      const before = () => {
        window.__bar = [];
        const sample = setInterval(() => {
          const bar = document.querySelector('#progress div');
          if (bar) window.__bar.push(bar.style.width);
          if (window.quellmarLoad && window.quellmarLoad.firstFrameMs !== null) clearInterval(sample);
        }, 20);
      };
      const page = await openPage(url, {before, setUp});
      await page.waitForFunction(() => window.quellmarLoad && window.quellmarLoad.firstFrameMs !== null, null,
                                 {timeout: 120000});
      const load = await page.evaluate(() => window.quellmarLoad);
      const widths = [...new Set(await page.evaluate(() => window.__bar))].map((w) => parseFloat(w) || 0);
      const between = widths.filter((w) => w > 0 && w < 100);
      if (profile.conditions && between.length < 5)
        throw new Error(`the bar hardly moved on ${profile.name}: ${widths.join(' ')}`);
      if (!widths.includes(100)) throw new Error(`the bar never filled: ${widths.join(' ')}`);
      if (!load.compressed || !sent.files['quellmar.wasm.gz'] || !sent.files['quellmar.data.gz'] ||
          sent.files['quellmar.wasm'] || sent.files['quellmar.data'])
        throw new Error(`the page did not take the gzipped files: ${JSON.stringify(sent.files)}`);
      if (sent.bytes > kMostBytes) throw new Error(`the first download is ${sent.bytes} bytes`);
      if (await page.locator('#loading').isVisible()) throw new Error('the bar still shows over the game');
      report.push(`${profile.name}: first frame at ${(load.firstFrameMs / 1000).toFixed(2)} s`);
      if (!profile.conditions) {
        report.push(`${(sent.bytes / 1024).toFixed(0)} KB in all (` +
                    Object.entries(sent.files).map(([n, b]) => `${n} ${(b / 1024).toFixed(0)} KB`).join(', ') + ')');
      }
      await page.close();
    } finally {
      server.close();
    }
  }
  return report.join('; ');
}

// A one-player story game from the menu (the script), then the trace's lines so far.
const traceLength = (page) => page.evaluate(() => window.__test.trace.length);
async function openInPlay(url, options = {}) {
  const page = await openPage(`${url}?seed=3&trace=1&script=${scriptParam(kStartOnePlayer)}`, options);
  await page.waitForFunction(() => window.__test.trace.length > 30, null, {timeout: 60000});
  return page;
}
// The ship of player 1 in the first and the last line of the trace since line `from`.
async function shipSince(page, from) {
  const lines = (await page.evaluate(() => window.__test.trace)).slice(from);
  return {first: JSON.parse(lines[0]).players[0], last: JSON.parse(lines.at(-1)).players[0], frames: lines.length};
}
function checkFlew({first, last}, how) {
  if (last.heading === first.heading) throw new Error(`${how}: the ship never turned`);
  if (last.x === first.x && last.y === first.y) throw new Error(`${how}: the ship never moved`);
  if (last.shots_fired === first.shots_fired) throw new Error(`${how}: the ship never fired`);
}

// The browser shows another tab: the page hears visibilitychange with the document hidden, and
// loses the focus (headless Chromium never hides a page by itself, so the test sets what the page
// reads and sends the events, as a browser would).
async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: hidden ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
    window.dispatchEvent(new FocusEvent(hidden ? 'blur' : 'focus'));
  }, hidden);
}

async function testHidden() {
  const {server, url} = await serve();
  try {
    const page = await openPage(`${url}?seed=3&trace=1&script=${scriptParam(kStartOnePlayer)}`);
    await page.waitForFunction(() => (window.quellmarState.audio || {}).state === 'waiting', null, {timeout: 60000});
    await page.locator('#canvas').click();  // the sound starts
    await page.waitForFunction(() => window.__test.trace.length > 60, null, {timeout: 60000});
    const audio = () => page.evaluate(() => window.quellmarState.audio);
    if ((await audio()).state !== 'running') throw new Error(`no sound in play: ${JSON.stringify(await audio())}`);
    await setHidden(page, true);
    await page.waitForTimeout(500);
    const atHide = await traceLength(page), soundAtHide = (await audio()).frames;
    await page.waitForTimeout(2000);
    const hiddenAudio = await audio();
    const stillLines = await traceLength(page);
    if (stillLines !== atHide) throw new Error(`the game played on while hidden: ${atHide} -> ${stillLines} frames`);
    if (hiddenAudio.state !== 'suspended' || hiddenAudio.frames !== soundAtHide)
      throw new Error(`the sound went on while hidden: ${JSON.stringify(hiddenAudio)}`);
    await setHidden(page, false);
    await page.waitForFunction(() => window.quellmarState.audio.state === 'running', null, {timeout: 5000});
    const backFrames = (await audio()).frames;
    await page.waitForTimeout(1000);
    if ((await audio()).frames <= backFrames) throw new Error('the sound did not come back with the page');
    // The pause prompt waits for the player: the game stays still until then.
    if (await traceLength(page) !== atHide) throw new Error('the game went on without the player');
    await page.close();
    return `${atHide} frames traced, none while hidden nor after; sound suspended, then running again`;
  } finally {
    server.close();
  }
}

async function testBar() {
  const {server, url} = await serve();
  try {
    const page = await openPage(`${url}?seed=3`);
    await page.waitForFunction(() => window.quellmarState && window.quellmarState.frames > 0, null, {timeout: 60000});
    // The favicon is the game's icon, and it is there.
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="icon"]');
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      return Array.from(bytes.slice(0, 4));
    });
    if (icon.join() !== '137,80,78,71') throw new Error(`the favicon is no PNG: ${icon}`);
    const legend = await page.locator('#legend').innerText();
    for (const key of ['thrust', 'fire', 'Esc', 'F1']) if (!legend.includes(key)) throw new Error(`legend: ${legend}`);
    // Full screen: the canvas itself (only the window's front tab may take the screen).
    await page.bringToFront();
    await page.locator('#fullscreen').click();
    await page.waitForFunction(() => document.fullscreenElement === document.getElementById('canvas'), null,
                               {timeout: 5000});
    await page.evaluate(() => document.exitFullscreen());
    // The sound on the menu (after the logo): a key starts it; Mute silences what reaches the
    // speakers while the game mixes on; Enter (the game's) does not press the bar's button.
    await page.waitForTimeout(9000);
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    await page.waitForTimeout(1500);
    const loud = await page.evaluate(() => window.quellmarState.audio.outputPeak());
    if (loud < 0.01) throw new Error(`no music reaches the speakers: ${loud}`);
    await page.locator('#mute').click();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await page.waitForTimeout(600);
    const mixed = await page.evaluate(() => window.quellmarState.audio.frames);
    const muted = await page.evaluate(() => [window.quellmarState.audio.outputPeak(), window.quellmarState.audio.muted]);
    await page.waitForTimeout(500);
    if (muted[0] !== 0 || !muted[1]) throw new Error(`muted, the speakers still get ${muted[0]}`);
    if (await page.evaluate(() => window.quellmarState.audio.frames) <= mixed) throw new Error('muted, the game stopped mixing');
    await page.locator('#mute').click();
    await page.waitForTimeout(800);
    const again = await page.evaluate(() => window.quellmarState.audio.outputPeak());
    if (again < 0.01) throw new Error(`unmuted, no sound: ${again}`);
    // The whole window, or crisp whole multiples: 1280 x 960 less the bar takes 1.9x or 1x. Whole
    // multiples would show the picture at 1x here, so until the player chooses it fills the window.
    const size = () => page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
    const filled = await size();
    await page.locator('#scale').selectOption('crisp');
    const crisp = await size();
    if (crisp !== 640 || !(filled > 1200 && filled <= 1280)) throw new Error(`crisp ${crisp} px, filled ${filled} px`);
    await page.reload();
    await page.waitForFunction(() => window.quellmarState && window.quellmarState.frames > 0, null, {timeout: 60000});
    if (await size() !== crisp || await page.locator('#scale').inputValue() !== 'crisp')
      throw new Error('the crisp choice was forgotten');
    await page.close();
    return `full screen on the canvas; output peak ${loud.toFixed(3)}, muted 0; ${filled.toFixed(0)} px filled, ${crisp} px crisp (kept)`;
  } finally {
    server.close();
  }
}

// A pad in the browser's standard layout, held in window.__pads by the test.
function padStandIn() {
  window.__pads = [];
  navigator.getGamepads = () => window.__pads;
}
function setPad(page, buttons, axes = [0, 0, 0, 0]) {
  return page.evaluate(([buttons, axes]) => {
    if (!buttons) {
      window.__pads = [];
      return;
    }
    const list = Array.from({length: 17}, (_, n) => ({pressed: buttons.includes(n), value: buttons.includes(n) ? 1 : 0}));
    window.__pads = [{index: 0, id: 'test pad', connected: true, mapping: 'standard', buttons: list, axes}];
  }, [buttons, axes]);
}

async function testPad() {
  const {server, url} = await serve();
  try {
    const page = await openInPlay(url, {before: padStandIn});
    const from = await traceLength(page);
    // Plugged in during play: the stick left, thrust on the D-pad's up, A fires.
    await setPad(page, [12], [-1, 0, 0, 0]);
    await page.waitForTimeout(600);
    await setPad(page, [12, 0], [-1, 0, 0, 0]);
    await page.waitForTimeout(400);
    await setPad(page, [], [-1, 0, 0, 0]);
    await page.waitForTimeout(200);
    const flown = await shipSince(page, from);
    checkFlew(flown, 'the pad');
    // Unplugged while turning: its keys go up, the ship keeps its heading.
    await setPad(page, [], [-1, 0, 0, 0]);
    await page.waitForTimeout(200);
    await setPad(page, null);
    await page.waitForTimeout(300);
    const settled = await traceLength(page);
    await page.waitForTimeout(500);
    const after = await shipSince(page, settled);
    if (after.first.heading !== after.last.heading) throw new Error('the unplugged pad still turns the ship');
    await page.close();
    return `heading ${flown.first.heading} -> ${flown.last.heading}, ${flown.last.shots_fired} shots; unplugged, still`;
  } finally {
    server.close();
  }
}

async function testTouch() {
  const {server, url} = await serve();
  try {
    let cdp;
    const setUp = async (page) => {
      cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setDeviceMetricsOverride', {width: 412, height: 860, deviceScaleFactor: 2.625, mobile: true});
      await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    };
    const page = await openInPlay(url, {setUp});
    const screen = await page.evaluate(() => [window.innerWidth, window.innerHeight, navigator.maxTouchPoints]);
    if (screen.join() !== '412,860,5') throw new Error(`not the phone's screen: ${screen}`);
    if (!(await page.locator('#touch').isVisible())) throw new Error('no touch controls on a touch screen');
    const centre = async (key) => {
      const box = await page.locator(`#touch button[data-key="${key}"]`).boundingBox();
      return {x: box.x + box.width / 2, y: box.y + box.height / 2};
    };
    const left = await centre('left'), thrust = await centre('thrust'), fire = await centre('fire');
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    const from = await traceLength(page);
    // Two fingers at once: turn and thrust; then a third taps fire.
    await touch('touchStart', [{...left, id: 1}, {...thrust, id: 2}]);
    await page.waitForTimeout(600);
    await touch('touchStart', [{...left, id: 1}, {...thrust, id: 2}, {...fire, id: 3}]);
    await page.waitForTimeout(300);
    await touch('touchEnd', [{...left, id: 1}, {...thrust, id: 2}]);
    await page.waitForTimeout(300);
    await touch('touchEnd', []);
    await page.waitForTimeout(200);
    const flown = await shipSince(page, from);
    checkFlew(flown, 'touch');
    // Through the same session, so that the phone's screen stays emulated for the picture.
    const {data} = await cdp.send('Page.captureScreenshot', {format: 'png'});
    fs.writeFileSync(path.join(outDir, 'touch-phone.png'), Buffer.from(data, 'base64'));
    // A swipe and a pinch over the picture move nothing.
    const middle = {x: 206, y: 300};
    await touch('touchStart', [{...middle, id: 4}, {x: 216, y: 310, id: 5}]);
    for (let d = 10; d <= 100; d += 30)
      await touch('touchMove', [{x: middle.x - d, y: middle.y - d, id: 4}, {x: 216 + d, y: 310 + d, id: 5}]);
    await touch('touchEnd', []);
    const view = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]);
    if (view.join() !== '0,0,1') throw new Error(`the page moved under the fingers: scroll ${view[0]},${view[1]}, zoom ${view[2]}`);
    await page.close();
    return `heading ${flown.first.heading} -> ${flown.last.heading}, ${flown.last.shots_fired} shots; no scroll or zoom`;
  } finally {
    server.close();
  }
}

async function testScreenshot() {
  const {server, url} = await serve();
  try {
    const page = await openInPlay(url);
    const downloaded = page.waitForEvent('download', {timeout: 20000});
    await page.keyboard.down('F1');
    await page.waitForTimeout(100);
    await page.keyboard.up('F1');
    const download = await downloaded;
    const png = fs.readFileSync(await download.path());
    if (!png.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])))
      throw new Error(`${download.suggestedFilename()} is no PNG`);
    // The PNG's pixels, as the browser decodes them, against the canvas that showed the picture.
    const differ = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const scratch = document.createElement('canvas');
      scratch.width = bitmap.width;
      scratch.height = bitmap.height;
      const drawing = scratch.getContext('2d');
      drawing.drawImage(bitmap, 0, 0);
      if (bitmap.width !== 640 || bitmap.height !== 480) return -1;
      const shown = window.__test.captured, got = drawing.getImageData(0, 0, 640, 480).data;
      if (!shown) return -2;
      let count = 0;
      for (let i = 0; i < shown.length; ++i) if (shown[i] !== got[i]) ++count;
      return count;
    }, png.toString('base64'));
    if (differ !== 0) throw new Error(`the PNG and the canvas differ (${differ})`);
    await page.close();
    return `${download.suggestedFilename()} (${png.length} bytes) equal to the canvas`;
  } finally {
    server.close();
  }
}

async function testExit() {
  const {server, url} = await serve();
  try {
    // After the logo: down to EXIT, Enter.
    const script = [];
    for (let n = 0; n < 5; ++n) script.push(`${10000 + 300 * n} down Down`, `${10100 + 300 * n} up Down`);
    script.push('12000 down Enter', '12100 up Enter');
    const page = await openPage(`${url}?seed=3&script=${scriptParam(script)}`);
    await page.waitForFunction(() => window.__test.exitCode === 0, null, {timeout: 60000});
    // The title again: a new game, its frames on the canvas, no message over it.
    await page.waitForFunction(() => window.quellmarState.exitCode === null && window.quellmarState.frames > 30, null,
                               {timeout: 60000});
    const starts = await page.evaluate(() => window.quellmarShell.starts);
    if (starts !== 2) throw new Error(`the game was started ${starts} times`);
    if (await page.locator('#message').isVisible()) throw new Error('a message covers the title');
    await page.close();
    return 'the title came back after EXIT';
  } finally {
    server.close();
  }
}

// ---- the run --------------------------------------------------------------------------------

const tests = [
  ['reload', testReload], ['exact', testExact], ['keys', testKeys],
  ['broken wasm', () => testBroken('broken')], ['missing wasm', () => testBroken('missing')],
  ['sound', () => testSound(0)], ['sound 44.1 kHz', () => testSound(44100)],
  ['messages', testMessages], ['load', testLoad], ['hidden', testHidden], ['bar', testBar], ['pad', testPad],
  ['touch', testTouch], ['screenshot', testScreenshot], ['exit', testExit],
];
// WEB_TESTS=exact,keys runs only those.
const only = process.env.WEB_TESTS ? process.env.WEB_TESTS.split(',') : null;
const chosen = only ? tests.filter(([name]) => only.includes(name.split(' ')[0])) : tests;
let passed = 0, failed = 0;
// Two side by side (WEB_JOBS to change it): the real-time ones wait on the page's clock most of
// the time, but a page that cannot keep up with its clock fails them on a busy machine. The list
// starts with the longest (reload, unpaced).
const jobs = Math.max(1, Number(process.env.WEB_JOBS) || 2);
const results = new Array(chosen.length);
let nextTest = 0;
async function worker() {
  while (nextTest < chosen.length) {
    const i = nextTest++;
    try {
      results[i] = {status: 'fulfilled', value: await chosen[i][1]()};
    } catch (reason) {
      results[i] = {status: 'rejected', reason};
    }
  }
}
await Promise.all(Array.from({length: jobs}, worker));
results.forEach((result, i) => {
  if (result.status === 'fulfilled') {
    ++passed;
    console.log(`PASS ${chosen[i][0]}: ${result.value}`);
  } else {
    ++failed;
    console.log(`FAIL ${chosen[i][0]}: ${result.reason && result.reason.message}`);
  }
});
await context.close();
fs.rmSync(scratch, {recursive: true, force: true});
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
