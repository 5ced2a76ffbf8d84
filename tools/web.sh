#!/usr/bin/env bash
# The game for the browser: builds it into build-web/ with Debian's
# emscripten (installing what it needs: tools/web-deps.sh), and serves it.
#
#   tools/web.sh                       build
#   tools/web.sh --serve [PORT]        build, then serve build-web/ on 127.0.0.1 (default port 8080)
#   tools/web.sh --serve [PORT] --host ADDR [--https]
#                                      serve on ADDR (0.0.0.0: every network of this machine);
#                                      --https with a self-signed certificate, which a phone
#                                      needs to install the game and play it offline
#   tools/web.sh --no-build --serve    serve what was built last
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0 port=8080 host=127.0.0.1 tls=0 build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1; if [[ "${2:-}" =~ ^[0-9]+$ ]]; then port="$2"; shift; fi ;;
    --host) host="${2:?--host needs an address}"; shift ;;
    --https) tls=1 ;;
    --no-build) build=0 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

# emscripten's own tools find their node modules (acorn) there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [ "$build" = 1 ]; then
  prefix="$(tools/web-deps.sh | tail -1)"
  jobs="${VELMOSS_JOBS:-$(nproc)}"
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVELMOSS_WASM_PREFIX="$prefix" "${launcher[@]}" >/dev/null
  cmake --build build-web -j"$jobs"
  echo "the page is build-web/index.html (version $(cat build-web/page-version.txt))"
fi

if [ "$serve" = 1 ]; then
  [ -f build-web/index.html ] || { echo "web.sh: nothing built yet in build-web/" >&2; exit 1; }
  tls_args=()
  if [ "$tls" = 1 ]; then
    certs="${XDG_CACHE_HOME:-$HOME/.cache}/velmoss/https"
    mkdir -p "$certs"
    if [ ! -f "$certs/cert.pem" ]; then
      names="DNS:localhost,IP:127.0.0.1"
      for ip in $(hostname -I 2>/dev/null); do names+=",IP:$ip"; done
      openssl req -x509 -newkey rsa:2048 -nodes -days 365 -subj "/CN=velmoss" \
        -addext "subjectAltName=$names" -keyout "$certs/key.pem" -out "$certs/cert.pem" 2>/dev/null
    fi
    tls_args=("$certs/cert.pem" "$certs/key.pem")
  fi
  if [ "$host" != 127.0.0.1 ]; then
    scheme=http; [ "$tls" = 1 ] && scheme=https
    for ip in $(hostname -I 2>/dev/null); do echo "on a phone of the same network: $scheme://$ip:$port/"; done
  fi
  exec node tools/web-serve.mjs "$PWD/build-web" "$port" "$host" "${tls_args[@]}"
fi
