// Writes the page's own files beside what the build linked: the page, its
// script and style, the web manifest, the icons (drawn from the game's title
// picture) and the service worker, which lists every file and is named after
// their contents.
//   node web/finish-page.mjs PAGE_DIR ASSETS_DIR OUT_DIR
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { copyFileSync, readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';

const [pageDir, assetsDir, out] = process.argv.slice(2);
for (const f of ['index.html', 'page.js', 'page.css']) copyFileSync(join(pageDir, f), join(out, f));

// The icons: the house at dusk from the title screen, as a square. The
// maskable one leaves the margin a phone's mask may cut.
const house = readFileSync(join(assetsDir, 'images/title/house-dusk.svg'), 'utf8');
const square = (box, size) => house.replace(/<svg\b[^>]*>/, (tag) => tag
  .replace(/\swidth="[^"]*"/, ` width="${size}"`).replace(/\sheight="[^"]*"/, ` height="${size}"`)
  .replace(/\sviewBox="[^"]*"/, ` viewBox="${box}"`));
const tmp = mkdtempSync(join(tmpdir(), 'velmoss-icons-'));
const icons = [];
const draw = (name, box, size) => {
  const svg = join(tmp, name + '.svg');
  writeFileSync(svg, square(box, size));
  execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', join(out, name + '.png'), svg]);
  return name + '.png';
};
for (const size of [180, 192, 512]) icons.push({ src: draw(`icon-${size}`, '250 60 460 460', size), sizes: `${size}x${size}`, type: 'image/png' });
icons.push({ src: draw('icon-maskable-512', '160 0 640 640', 512), sizes: '512x512', type: 'image/png', purpose: 'maskable' });
rmSync(tmp, { recursive: true, force: true });

const manifest = {
  name: 'velmoss',
  short_name: 'velmoss',
  description: 'An escape game: find your way out of a locked house by touch.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  background_color: '#14201a',
  theme_color: '#14201a',
  icons: icons.filter((i) => i.src !== 'icon-180.png'),
};
writeFileSync(join(out, 'manifest.webmanifest'), JSON.stringify(manifest, null, 1) + '\n');

const files = ['index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'velmoss_page.js', 'velmoss_page.wasm',
               'velmoss_page.data', ...icons.map((i) => i.src)];
const hash = createHash('sha256');
for (const f of files) hash.update(f).update(readFileSync(join(out, f)));
const version = hash.digest('hex').slice(0, 12);
const sw = readFileSync(join(pageDir, 'sw.js'), 'utf8')
  .replace('@VERSION@', version).replace('@FILES@', JSON.stringify(['./', ...files]));
writeFileSync(join(out, 'sw.js'), sw);
writeFileSync(join(out, 'page-version.txt'), version + '\n');
