// The browser build's tests, in one run of Debian's headless Chromium (driven by playwright-core):
//   exact     a seed and a key script give the same trace, line for line, as the native headless
//             run, and the canvas at the screenshot shows the native screenshot's pixels
//   keys      keys pressed in the browser start a one-player story game and fly the ship
//   reload    a high score written in the browser is still there after a reload (IndexedDB)
//   broken    a damaged or missing .wasm shows a readable message, not a blank page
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
               '.data': 'application/octet-stream'};
// One server per test, so that each has an origin (and an IndexedDB) of its own. `wasm` is what to
// serve for quellmar.wasm: 'good', 'broken' (bytes that are no WebAssembly) or 'missing'.
async function serve(wasm = 'good') {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(webDir, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    const type = types[path.extname(file)];
    if (name === '/quellmar.wasm' && wasm !== 'good') {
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
    response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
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

async function openPage(url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.addInitScript(installHooks);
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
    if (!/could not start/.test(text) || !/make web/.test(text)) throw new Error(`the message reads "${text}"`);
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

// ---- the run --------------------------------------------------------------------------------

const tests = [
  ['exact', testExact], ['keys', testKeys], ['reload', testReload],
  ['broken wasm', () => testBroken('broken')], ['missing wasm', () => testBroken('missing')],
  ['sound', () => testSound(0)], ['sound 44.1 kHz', () => testSound(44100)],
];
// WEB_TESTS=exact,keys runs only those.
const only = process.env.WEB_TESTS ? process.env.WEB_TESTS.split(',') : null;
const chosen = only ? tests.filter(([name]) => only.includes(name.split(' ')[0])) : tests;
let passed = 0, failed = 0;
// Side by side: the two real-time runs wait on the page's clock most of the time.
const results = await Promise.allSettled(chosen.map(([, run]) => run()));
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
