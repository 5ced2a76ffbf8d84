#!/usr/bin/env bash
# What the page costs in headless Chromium (bench/page_cost.mjs): serves
# build-web/ (built by tools/web.sh) on 127.0.0.1 and prints the download
# gzipped, the time to the first frame (and with the processor slowed 4x),
# the wasm memory on a wall view at the capped 3x canvas, the frames shown a
# second while idle there and during a pick-up flight, with its longest frame.
#   tools/page-cost.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/index.html ] || { echo "page-cost: build the page first (tools/web.sh)" >&2; exit 1; }
cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmoss"
modules="$cache/npm-$(cat tests/web/package.json tests/web/package-lock.json | sha256sum | cut -c1-16)"
[ -d "$modules/node_modules/playwright-core" ] || tools/web-test.sh --install-only
export VELMOSS_NODE_MODULES="$modules/node_modules"
port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
node tools/web-serve.mjs "$PWD/build-web" "$port" 127.0.0.1 >build-web/serve-cost.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q serving build-web/serve-cost.log 2>/dev/null && break; sleep 0.1; done
node bench/page_cost.mjs "http://127.0.0.1:$port/" build-web
