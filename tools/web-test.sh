#!/usr/bin/env bash
# The browser tests (tests/web): serves build-web/ on 127.0.0.1 and drives
# Debian's chromium at it, headless, with phone profiles. The npm packages
# (playwright-core, as tests/web/package-lock.json has it) are installed once
# outside the tree, under ${XDG_CACHE_HOME:-~/.cache}/velmoss/npm-*.
#   tools/web-test.sh [CASE...]     (--install-only: only the npm packages)
# When CI is set, a browser that cannot start fails the run; elsewhere the
# tests are skipped, saying why.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/web-deps.sh --packages-only
cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmoss"
lock="tests/web/package-lock.json"
modules="$cache/npm-$(cat tests/web/package.json "$lock" | sha256sum | cut -c1-16)"
if [ ! -d "$modules/node_modules/playwright-core" ]; then
  rm -rf "$modules" && mkdir -p "$modules"
  cp tests/web/package.json "$lock" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error)
  # Packages of an older lock go.
  find "$cache" -maxdepth 1 -name 'npm-*' ! -name "$(basename "$modules")" -exec rm -rf {} +
fi
export VELMOSS_NODE_MODULES="$modules/node_modules"
[ "${1:-}" = "--install-only" ] && exit 0

skip_or_fail() {
  if [ -n "${CI:-}" ]; then echo "web-test: $1" >&2; exit 1; fi
  echo "web-test: skipped: $1" >&2
  exit 0
}
browser="${VELMOSS_CHROMIUM:-/usr/bin/chromium}"
[ -x "$browser" ] || skip_or_fail "no browser at $browser"
"$browser" --headless --no-sandbox --disable-gpu --dump-dom about:blank >/dev/null 2>&1 ||
  skip_or_fail "$browser does not start headless"

port=$(node -e 'const s=require("net").createServer().listen(0,"127.0.0.1",()=>{console.log(s.address().port);s.close()})')
node tools/web-serve.mjs "$PWD/build-web" "$port" 127.0.0.1 >build-web/serve.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q serving build-web/serve.log 2>/dev/null && break
  sleep 0.1
done
VELMOSS_SHOTS=build-web/shots node tests/web/run.mjs "http://127.0.0.1:$port/" "$@"
