// Serves the browser build's folder: the right types (application/wasm for
// the game), gzip for what compresses, and no caching by the browser beyond
// the service worker's own copy.
//   node tools/web-serve.mjs DIR PORT ADDR [CERT KEY]
import { createServer as http } from 'node:http';
import { createServer as https } from 'node:https';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { extname, join, normalize, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const [dir, port, addr, cert, key] = process.argv.slice(2);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.txt': 'text/plain; charset=utf-8',
};
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.data', '.json', '.webmanifest', '.svg', '.txt']);
const zipped = new Map();  // path -> [mtime, gzip]

function handle(req, res) {
  let path;
  try {
    path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(dir, path));
  if (!file.startsWith(normalize(dir) + sep)) {
    res.writeHead(403).end();
    return;
  }
  let st;
  try {
    st = statSync(file);
  } catch {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  if (!st.isFile()) {
    res.writeHead(404).end();
    return;
  }
  const ext = extname(file);
  const headers = { 'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                    'Vary': 'Accept-Encoding' };
  if (ext === '.js' && file.endsWith(sep + 'sw.js')) headers['Service-Worker-Allowed'] = '/';
  if (compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
    let z = zipped.get(file);
    if (!z || z[0] !== st.mtimeMs) {
      z = [st.mtimeMs, gzipSync(readFileSync(file), { level: 9 })];
      zipped.set(file, z);
    }
    headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = z[1].length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : z[1]);
    return;
  }
  headers['Content-Length'] = st.size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else createReadStream(file).pipe(res);
}

const server = cert ? https({ cert: readFileSync(cert), key: readFileSync(key) }, handle) : http(handle);
server.listen(Number(port), addr, () => {
  const a = server.address();
  const host = a.family === 'IPv6' ? `[${a.address}]` : a.address;
  console.log(`serving ${dir} on ${cert ? 'https' : 'http'}://${host}:${a.port}/`);
});
