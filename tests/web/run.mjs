// Browser tests of the page: Debian's chromium, headless, driven by
// playwright-core, with phone profiles, against the page served on
// 127.0.0.1 (tools/web.sh --serve). Each case starts from a fresh browser
// profile unless it says otherwise.
//
//   node tests/web/run.mjs URL [CASE...]
// Screenshots go to $VELMOSS_SHOTS (default build-web/shots).
import { createRequire } from 'node:module';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// playwright-core is installed outside the tree (tools/web-test.sh says where).
const require = createRequire((process.env.VELMOSS_NODE_MODULES || process.cwd() + '/node_modules') + '/');
const { chromium } = require('playwright-core');

const base = process.argv[2] || 'http://127.0.0.1:8080/';
const only = process.argv.slice(3);
const shots = process.env.VELMOSS_SHOTS || 'build-web/shots';
mkdirSync(shots, { recursive: true });

const landscape = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const portrait = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

const browser = await chromium.launch({ executablePath: process.env.VELMOSS_CHROMIUM || '/usr/bin/chromium' });

class Failure extends Error {}
const check = (ok, what) => { if (!ok) throw new Failure(what); };

// ---- Helpers ----
async function open(context, query = '') {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('    page error: ' + e.message));
  await page.goto(base + query);
  return page;
}
const state = (page) => page.evaluate(() => (window.velmossPage && velmossPage.started() ? velmossPage.state() : null));
async function until(page, what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (s && test(s)) return s;
    if (Date.now() > end) throw new Failure(`${what} did not happen within ${seconds} s (state ${JSON.stringify(s)})`);
    await page.waitForTimeout(100);
  }
}
const screen = (page, label, seconds) => until(page, `screen ${label}`, (s) => s.screen === label, seconds);
// A touch on the centre of the clip at PATH, by the page's touch screen.
async function tap(page, path) {
  const box = await page.evaluate((p) => velmossPage.where(p), path);
  check(box, `no clip ${path} to tap`);
  const r = await page.evaluate(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  const x = r[0] + (box[0] + box[2] / 2) * r[2] / 960, y = r[1] + (box[1] + box[3] / 2) * r[3] / 640;
  await page.touchscreen.tap(x, y);
}
async function expectLine(page, line) {
  const said = await page.evaluate((l) => velmossPage.check(l), line);
  check(said === '', `${line}: ${said}`);
}
// From the title through the introduction into the first wall view.
async function newGame(page) {
  await screen(page, 'playpage');
  await tap(page, 'play_btn');
  await screen(page, 'instrcutionpage', 20);
  await page.waitForTimeout(1500);
  await tap(page, 'next_btn');
  await screen(page, 'main', 30);
}
const saved = (page) => page.evaluate(() => localStorage.getItem('velmoss/save/velmoss.json'));
// Hides the page as a phone does when the player leaves the browser.
const hide = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  Object.defineProperty(document, 'hidden', { value: h, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// A finger put down on one clip, moved and lifted over another.
async function drag(page, fromPath, toPath) {
  const at = async (path) => {
    const box = await page.evaluate((p) => velmossPage.where(p), path);
    check(box, `no clip ${path} to touch`);
    const r = await page.evaluate(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
    return { x: r[0] + (box[0] + box[2] / 2) * r[2] / 960, y: r[1] + (box[1] + box[3] / 2) * r[3] / 640 };
  };
  const from = await at(fromPath), to = await at(toPath);
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  await touch('touchStart', from);
  for (let i = 1; i <= 10; ++i) {
    await page.waitForTimeout(30);
    await touch('touchMove', { x: from.x + (to.x - from.x) * i / 10, y: from.y + (to.y - from.y) * i / 10 });
  }
  await page.waitForTimeout(100);
  await touch('touchEnd');
  await cdp.detach();
}

// ---- Cases ----
const cases = {
  async 'touch from the title through the introduction into main'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await newGame(page);
    await page.screenshot({ path: `${shots}/main-landscape.png` });
    await context.close();
  },

  async 'letterbox and sharpness: the backing store is the size on the page times the ratio'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await screen(page, 'playpage');
    const m = await page.evaluate(() => {
      const c = document.getElementById('canvas'), b = c.getBoundingClientRect();
      return { w: b.width, h: b.height, left: b.left, top: b.top, bw: c.width, bh: c.height, ratio: devicePixelRatio };
    });
    check(Math.abs(m.w / m.h - 1.5) < 0.01, `the stage is ${m.w}x${m.h}, not 3:2`);
    check(m.h === 390 && Math.abs(m.left - (844 - m.w) / 2) <= 1, `not centred: ${JSON.stringify(m)}`);
    check(m.bw === Math.round(m.w * 3) && m.bh === Math.round(m.h * 3), `backing ${m.bw}x${m.bh} for ${m.w}x${m.h} at 3x`);
    const s = await state(page);
    check(s.canvas[0] === m.bw && s.canvas[1] === m.bh, `the game draws at ${s.canvas}, the canvas is ${m.bw}x${m.bh}`);
    await page.screenshot({ path: `${shots}/title-landscape.png` });
    await context.close();
  },

  async 'reload and continue where the player was; the hidden page is saved and paused'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await newGame(page);
    await hide(page, true);
    let s = await state(page);
    check(!s.active, 'the hidden page is still active');
    check(s.music === false, 'the music plays on in a hidden page');
    const text = await saved(page);
    check(text && JSON.parse(text).values.lastFrame === 4, `no save of the first view in the browser's storage: ${text}`);
    await hide(page, false);
    s = await until(page, 'activation', (t) => t.active, 5);
    await page.reload();
    await screen(page, 'playpage');
    await expectLine(page, 'expect visible loadbtn true');
    await tap(page, 'loadbtn');
    await screen(page, 'main', 30);
    await context.close();
  },

  async 'close and reopen the context: the save is kept'() {
    const dir = mkdtempSync(join(tmpdir(), 'velmoss-profile-'));
    let context = await chromium.launchPersistentContext(dir, { ...landscape, executablePath: process.env.VELMOSS_CHROMIUM || '/usr/bin/chromium' });
    let page = await open(context);
    await newGame(page);
    // The player leaves the browser, then closes it: the save made as the
    // page hides is in the browser's storage, and the browser is given the
    // moment it takes to write its storage out before it goes.
    await hide(page, true);
    const text = await saved(page);
    check(text && JSON.parse(text).values.lastFrame === 4, `no save of the first view in the browser's storage: ${text}`);
    await page.close({ runBeforeUnload: true });
    await new Promise((done) => setTimeout(done, 1000));
    await context.close();
    context = await chromium.launchPersistentContext(dir, { ...landscape, executablePath: process.env.VELMOSS_CHROMIUM || '/usr/bin/chromium' });
    page = await open(context);
    await screen(page, 'playpage');
    await expectLine(page, 'expect visible loadbtn true');
    await context.close();
    rmSync(dir, { recursive: true, force: true });
  },

  async 'portrait shows the turn card; landscape comes back to the same state'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await newGame(page);
    await page.setViewportSize(portrait.viewport);
    await page.waitForTimeout(300);
    check(await page.isVisible('#turn'), 'no turn card in portrait');
    await page.screenshot({ path: `${shots}/portrait.png` });
    const s = await state(page);
    check(s.screen === 'main', `the game left main behind the card: ${s.screen}`);
    await page.setViewportSize(landscape.viewport);
    await page.waitForTimeout(300);
    check(!(await page.isVisible('#turn')), 'the turn card stays in landscape');
    check((await state(page)).screen === 'main', 'not back in main');
    await context.close();
  },

  async 'pick an item up and drag it onto its target'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await newGame(page);
    await page.waitForTimeout(500);
    await tap(page, 'dor1/dor/crowbar');
    await until(page, 'the crowbar in the strip', () => true, 1);
    await page.waitForTimeout(2500);
    await expectLine(page, 'expect held 2');
    await tap(page, 'dor1/dor/m5');
    await page.waitForTimeout(1500);
    await drag(page, 'pannals/content/md2', 'dor1/dor/m5/box/hit');
    await page.waitForTimeout(500);
    await expectLine(page, 'expect var crowbar_hit true');
    await page.screenshot({ path: `${shots}/crate-opened.png` });
    await context.close();
  },

  async 'sound waits for the first touch, then the music plays once'() {
    const context = await browser.newContext(landscape);
    // Headless chromium lets any page play: a phone's policy, where sound
    // starts suspended and the first touch resumes it.
    await context.addInitScript(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...a) { super(...a); this.suspend(); }
      };
    });
    const page = await open(context);
    let s = await screen(page, 'playpage');
    await page.waitForTimeout(500);
    s = await state(page);
    check(!s.soundAllowed, 'sound before any touch');
    await newGame(page);
    s = await until(page, 'sound', (t) => t.soundAllowed, 5);
    check(s.music && s.soundWaiting.length === 0, `the music in main: ${JSON.stringify(s)}`);
    await context.close();
  },

  async 'storage that refuses writes: the game plays and says once that progress is not kept'() {
    const context = await browser.newContext(landscape);
    await context.addInitScript(() => {
      Storage.prototype.setItem = function () { throw new DOMException('no room', 'QuotaExceededError'); };
    });
    const page = await open(context);
    await newGame(page);
    await page.waitForTimeout(500);
    await tap(page, 'dor1/dor/crowbar');
    await page.waitForTimeout(800);
    await expectLine(page, 'expect visible saveNote true');
    // It speaks of the browser's storage, not of a folder on a disk.
    await expectLine(page, 'expect label saveNote browserStorage');
    await page.screenshot({ path: `${shots}/progress-not-kept.png` });
    await tap(page, 'saveNote/okBtn');
    await page.waitForTimeout(300);
    await expectLine(page, 'expect visible saveNote false');
    await expectLine(page, 'expect held 2');
    await context.close();
  },

  async 'two tabs: the second says so and does not save over the first'() {
    const context = await browser.newContext(landscape);
    const first = await open(context);
    await newGame(first);
    await first.waitForTimeout(500);
    await tap(first, 'dor1/dor/crowbar');
    await first.waitForTimeout(1000);
    const kept = await saved(first);
    check(kept && JSON.parse(kept).values.array, `no save from the first tab: ${kept}`);
    const second = await open(context);
    await second.waitForSelector('#note:not([hidden])', { timeout: 10000 }).catch(() => {});
    check(await second.isVisible('#note'), 'the second tab says nothing of the first');
    check(/another tab/.test(await second.textContent('#note')), 'the note does not name the other tab');
    await screen(second, 'playpage');
    // A new game in the second tab clears nothing of the first's save.
    await tap(second, 'play_btn');
    await screen(second, 'instrcutionpage', 20);
    await hide(second, true);
    check((await saved(first)) === kept, 'the second tab wrote over the first tab\'s save');
    await context.close();
  },

  async 'no WebAssembly, or a failed download: a message on the page'() {
    let context = await browser.newContext(landscape);
    await context.addInitScript(() => { delete window.WebAssembly; });
    let page = await open(context);
    await page.waitForSelector('#problem:not([hidden])', { timeout: 10000 });
    check(/WebAssembly/.test(await page.textContent('#problem')), 'the page does not say what is missing');
    await context.close();
    context = await browser.newContext(landscape);
    await context.route('**/velmoss_page.wasm', (route) => route.abort());
    page = await open(context);
    await page.waitForSelector('#problem:not([hidden])', { timeout: 30000 });
    check(/could not be downloaded/.test(await page.textContent('#problem')), 'the page does not say the download failed');
    await page.screenshot({ path: `${shots}/download-failed.png` });
    await context.close();
  },

  async 'full screen from the menu, inside the tap, and the exit button hidden'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await newGame(page);
    await tap(page, 'mute_btn');
    await page.waitForTimeout(600);
    // A touch is handled once: not again as the mouse the browser makes of it.
    await tap(page, 'mute_bg/bg_snd');
    await page.waitForTimeout(300);
    await expectLine(page, 'expect frame mute_bg/bg_snd 2');
    await tap(page, 'mute_bg/bg_snd');
    await page.waitForTimeout(300);
    await expectLine(page, 'expect frame mute_bg/bg_snd 1');
    await expectLine(page, 'expect visible mute_bg/exitBtn/dm false');
    await expectLine(page, 'expect visible mute_bg/fullBtn true');
    await tap(page, 'mute_bg/fullBtn');
    await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 5000 })
      .catch(() => { throw new Failure('the page did not go full screen'); });
    await page.waitForTimeout(500);
    await expectLine(page, 'expect frame mute_bg/fullBtn 2');
    await page.screenshot({ path: `${shots}/menu-full-screen.png` });
    await tap(page, 'mute_bg/fullBtn');
    await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 })
      .catch(() => { throw new Failure('the page stayed full screen'); });
    await context.close();
  },

  async 'the network gate follows the browser: offline holds the game, online lets it go'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await newGame(page);
    await context.setOffline(true);
    await page.waitForTimeout(3000);
    await expectLine(page, 'expect visible popUp true');
    // The page cannot be left from within: the notice has no OK to leave by.
    await expectLine(page, 'expect visible popUp/okBtn false');
    await page.screenshot({ path: `${shots}/no-network.png` });
    await context.setOffline(false);
    await page.waitForTimeout(500);
    await expectLine(page, 'expect visible popUp false');
    await context.close();
  },

  async 'a damaged save in the browser is set aside and the game starts new'() {
    const context = await browser.newContext(landscape);
    await context.addInitScript(() => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('velmoss/save/velmoss.json', '{"format": "velmoss-store", "version": 1, "values": {');
        sessionStorage.setItem('seeded', '1');
      }
    });
    const page = await open(context);
    await screen(page, 'playpage');
    await expectLine(page, 'expect visible loadbtn false');
    const keys = await page.evaluate(() => Object.keys(localStorage));
    check(!keys.includes('velmoss/save/velmoss.json'), `the damaged save is still the save: ${keys}`);
    check(keys.some((k) => /^velmoss\/save\/velmoss\.json\.damaged-/.test(k)), `the damaged save was not kept aside: ${keys}`);
    await context.close();
  },

  async 'an outside page opens in a window of its own, on the touch'() {
    const context = await browser.newContext(landscape);
    // The outside sites answer here, from the test.
    await context.route((url) => url.hostname !== '127.0.0.1', (route) =>
      route.fulfill({ status: 200, contentType: 'text/html', body: '<title>outside</title>' }));
    const page = await open(context);
    await screen(page, 'playpage');
    const opened = context.waitForEvent('page', { timeout: 10000 }).catch(() => null);
    await tap(page, 'moreGames/more_btn');
    const other = await opened;
    check(other, 'no window was opened');
    await other.waitForURL(/^https?:/, { timeout: 10000 }).catch(() => {});
    check(/^https?:\/\/(?!127\.0\.0\.1)/.test(other.url()), `opened "${other.url()}"`);
    check((await state(page)).screen === 'playpage', 'the game left its title');
    await context.close();
  },

  async 'installable: the manifest names the game, its icons, landscape and full screen'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    const m = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const manifest = await (await fetch(link.href)).json();
      const icons = [];
      for (const i of manifest.icons) {
        const r = await fetch(new URL(i.src, link.href));
        const b = await createImageBitmap(await r.blob());
        icons.push(`${i.sizes} ${b.width}x${b.height} ${i.purpose || 'any'}`);
      }
      return { manifest, icons };
    });
    check(m.manifest.name === 'velmoss' && m.manifest.display === 'fullscreen' && m.manifest.orientation === 'landscape',
          `manifest ${JSON.stringify(m.manifest)}`);
    check(m.manifest.theme_color && m.manifest.background_color, 'no theme colours');
    for (const want of ['192x192 192x192 any', '512x512 512x512 any', '512x512 512x512 maskable'])
      check(m.icons.includes(want), `no icon ${want}: ${m.icons}`);
    await context.close();
  },

  async 'a bad ?set= is refused on the page'() {
    const context = await browser.newContext(landscape);
    const page = await open(context, '?set=fps=1e9');
    await page.waitForSelector('#problem:not([hidden])', { timeout: 30000 });
    const text = await page.textContent('#problem');
    check(/fps/.test(text) && /outside 1 to 240/.test(text), `the page says: ${text}`);
    check(!(await page.evaluate(() => velmossPage.started())), 'the game started with a bad setting');
    await page.screenshot({ path: `${shots}/bad-setting.png` });
    await context.close();
  },

  async 'offline after the first visit: the reload comes from the service worker'() {
    const context = await browser.newContext(landscape);
    const page = await open(context);
    await screen(page, 'playpage');
    await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      for (let i = 0; i < 100 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
      return reg.active && reg.active.state;
    });
    await context.setOffline(true);
    await page.reload();
    await screen(page, 'playpage');
    await context.close();
  },
};

let failed = 0;
for (const [name, run] of Object.entries(cases)) {
  if (only.length && !only.some((o) => name.includes(o))) continue;
  const t0 = Date.now();
  try {
    await run();
    console.log(`ok    ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL  ${name}: ${e instanceof Failure ? e.message : e.stack}`);
  }
}
await browser.close();
process.exit(failed ? 1 : 0);
