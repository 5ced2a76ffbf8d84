// What the page costs in Chromium (headless, Debian's chromium): the
// download gzipped, the time to the first frame (also with the processor
// slowed four times), the game's WebAssembly memory on a wall view with the
// canvas at its capped size, the frames shown a second while idle on that
// wall, and the frames a second and the longest frame while an item flies
// into the strip. Run by tools/page-cost.sh, which serves the build.
//   node bench/page_cost.mjs URL BUILD_DIR
import { createRequire } from 'node:module';
import { readFileSync, existsSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';

const require = createRequire((process.env.VELMOSS_NODE_MODULES || process.cwd() + '/node_modules') + '/');
const { chromium } = require('playwright-core');
const [base, dir] = process.argv.slice(2);

// ---- The download: every file of the page, as the server sends it ----
const files = JSON.parse(/FILES = (\[.*\]);/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1]).filter((f) => f !== './');
let total = 0;
const big = [];
for (const f of files) {
  const p = join(dir, f);
  if (!existsSync(p)) continue;
  const raw = readFileSync(p);
  const sent = /\.png$/.test(f) ? raw.length : gzipSync(raw, { level: 9 }).length;
  total += sent;
  if (sent > 20000) big.push(`${f} ${(sent / 1e6).toFixed(2)}`);
}

const browser = await chromium.launch({ executablePath: process.env.VELMOSS_CHROMIUM || '/usr/bin/chromium' });
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const state = (page) => page.evaluate(() => (window.velmossPage && velmossPage.started() ? velmossPage.state() : null));
async function until(page, test, seconds = 90) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (s && test(s)) return s;
    if (Date.now() > end) throw new Error('the page did not get there: ' + JSON.stringify(s));
    await page.waitForTimeout(50);
  }
}
async function tap(page, path) {
  const box = await page.evaluate((p) => velmossPage.where(p), path);
  const r = await page.evaluate(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  await page.touchscreen.tap(r[0] + (box[0] + box[2] / 2) * r[2] / 960, r[1] + (box[1] + box[3] / 2) * r[3] / 640);
}

// The time from the start of the navigation to the first frame shown.
async function firstFrame(throttle) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  if (throttle > 1) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  }
  await page.goto(base);
  const ms = await page.evaluate(() => new Promise((done) => {
    const look = () => {
      const s = window.velmossPage && velmossPage.started() ? velmossPage.state() : null;
      if (s && s.frames > 0) done(performance.now());
      else requestAnimationFrame(look);
    };
    look();
  }));
  await context.close();
  return ms;
}

const first = await firstFrame(1);
const slowFirst = await firstFrame(4);

// A wall view, the canvas at its cap: a large landscape screen at 3x.
const context = await browser.newContext({ ...phone, viewport: { width: 1280, height: 800 } });
const page = await context.newPage();
await page.goto(base);
await until(page, (s) => s.screen === 'playpage');
await tap(page, 'play_btn');
await until(page, (s) => s.screen === 'instrcutionpage');
await page.waitForTimeout(1500);
await tap(page, 'next_btn');
const wall = await until(page, (s) => s.screen === 'main');
await page.waitForTimeout(3000);
const memory = await page.evaluate(() => HEAPU8.length);
const inUse = (await state(page)).heapInUse;
const idleSeconds = 5;
const f0 = (await state(page)).frames;
await page.waitForTimeout(idleSeconds * 1000);
const idle = ((await state(page)).frames - f0) / idleSeconds;

await context.close();

// The pick-up flight: the crowbar from the wall into the strip, each
// browser frame timed from the page, on a fresh game.
const context2 = await browser.newContext({ ...phone, viewport: { width: 1280, height: 800 } });
const page2 = await context2.newPage();
await page2.goto(base);
await until(page2, (s) => s.screen === 'playpage');
await tap(page2, 'play_btn');
await until(page2, (s) => s.screen === 'instrcutionpage');
await page2.waitForTimeout(1500);
await tap(page2, 'next_btn');
await until(page2, (s) => s.screen === 'main');
await page2.waitForTimeout(2000);
const sampling = page2.evaluate(() => new Promise((done) => {
  const stamps = [], frames = [];
  const tick = (t) => {
    stamps.push(t);
    frames.push(velmossPage.state().frames);
    if (t - stamps[0] < 1300) requestAnimationFrame(tick);
    else done({ stamps, frames });
  };
  requestAnimationFrame(tick);
}));
await tap(page2, 'dor1/dor/crowbar');
const { stamps, frames } = await sampling;
await context2.close();
await browser.close();

let longest = 0;
for (let i = 1; i < stamps.length; ++i) longest = Math.max(longest, stamps[i] - stamps[i - 1]);
const seconds = (stamps[stamps.length - 1] - stamps[0]) / 1000;
const shown = frames[frames.length - 1] - frames[0];

console.log(`page ${base}, canvas ${wall.canvas[0]}x${wall.canvas[1]} (the capped size) on main`);
console.log(`download gzipped: ${(total / 1e6).toFixed(2)} MB (${big.join(', ')})`);
console.log(`start to first frame: ${first.toFixed(0)} ms`);
console.log(`start to first frame, processor slowed 4x: ${slowFirst.toFixed(0)} ms`);
console.log(`wasm memory on main: ${(memory / 1048576).toFixed(1)} MB (${(inUse / 1048576).toFixed(1)} MB of it in use)`);
console.log(`presented frames a second, idle on main: ${idle.toFixed(1)}`);
console.log(`pick-up flight: ${(shown / seconds).toFixed(1)} frames a second, longest frame ${longest.toFixed(0)} ms`);
