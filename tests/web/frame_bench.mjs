// The two-player frame (the scene of BM_Frame2P) in Debian's headless Chromium and natively, timed
// the same way (bench/web/frame_bench.cpp), and their ratio.
// Usage: node tests/web/frame_bench.mjs BENCH_PAGE_DIR NATIVE_BENCH GAME_DIR
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import {chromium} from 'playwright-core';

const [pageDir, nativeBench, gameDir] = process.argv.slice(2).map((p) => path.resolve(p));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream'};
const server = http.createServer((request, response) => {
  const file = path.join(pageDir, path.basename(new URL(request.url, 'http://x').pathname));
  if (!types[path.extname(file)] || !fs.existsSync(file)) return response.writeHead(404).end();
  // Cross-origin isolated, so that performance.now() has its fine (5 us) resolution.
  response.writeHead(200, {'Content-Type': types[path.extname(file)], 'Cross-Origin-Opener-Policy': 'same-origin',
                           'Cross-Origin-Embedder-Policy': 'require-corp'});
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quellmar-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const page = await context.newPage();
const line = new Promise((resolve) => page.on('console', (m) => {
  if (m.text().startsWith('frame2p_median_us=')) resolve(m.text());
}));
await page.goto(`http://127.0.0.1:${server.address().port}/frame_bench.html`);
let timer;
const timeout = new Promise((_, reject) => (timer = setTimeout(() => reject(new Error('no result in 5 minutes')), 300000)));
// The timer must not keep node waiting once the result is in.
const browser = await Promise.race([line, timeout]).finally(() => clearTimeout(timer));
await context.close();
server.close();
fs.rmSync(profile, {recursive: true, force: true});

const native = spawnSync(nativeBench, [], {cwd: gameDir, encoding: 'utf8'}).stdout.trim();
const baseline = spawnSync(nativeBench, ['--sse2'], {cwd: gameDir, encoding: 'utf8'}).stdout.trim();
const median = (text) => Number(/frame2p_median_us=([\d.]+)/.exec(text)[1]);
console.log(`Chromium:      ${browser}`);
console.log(`native:        ${native}`);
console.log(`native (SSE2): ${baseline}`);
console.log(`ratio (browser / native median): ${(median(browser) / median(native)).toFixed(2)}; ` +
            `to the SSE2 baseline: ${(median(browser) / median(baseline)).toFixed(2)}`);
