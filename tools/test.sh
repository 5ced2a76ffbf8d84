#!/usr/bin/env bash
# Builds velmoss and runs every test, in stages:
#   format    the layout of our own sources (tools/format.sh --check)
#   desktop   the GCC build: unit tests, play scripts, a short seeded monkey
#   sanitize  the clang build under AddressSanitizer and UndefinedBehaviorSanitizer,
#             with the fuzz targets (each for a few seconds), running everything again
#   threads   the tests of the parts that work on threads, under ThreadSanitizer
#   web       the browser build: the play scripts on its node runner, then the
#             browser tests (tests/web) in Debian's chromium against the served page
# VELMOSS_SKIP=STAGE[,STAGE] leaves stages out (VELMOSS_SKIP_CLANG=1 is sanitize).
# When CI is set, a browser that cannot run fails the run instead of skipping.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
skip=",${VELMOSS_SKIP:-},"
[ "${VELMOSS_SKIP_CLANG:-0}" = "1" ] && skip+="sanitize,"
wanted() { [[ "$skip" != *",$1,"* ]]; }
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
stage() { echo; echo "==== $1 ===="; }

if wanted format; then
  stage "format (clang-format)"
  tools/format.sh --check
fi

if wanted desktop; then
  stage "desktop build (GCC)"
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build build -j"$jobs"
  # Scene and house files stay in their canonical layout: run build/scenefmt on them to fix.
  build/scenefmt --check assets/scenes/*.json assets/house/scenes/*.json assets/house/*.json \
    tests/fixtures/small-house/*.json tests/fixtures/small-house/scenes/*.json
  ctest --test-dir build --output-on-failure -j"$jobs"
fi

if wanted sanitize; then
  stage "sanitizer build (clang, ASan and UBSan, fuzz targets)"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOSS_FUZZ=ON \
    -DVELMOSS_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build build-fuzz -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
fi

if wanted threads; then
  stage "threads (ThreadSanitizer: picture loading and checking)"
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOSS_TSAN=ON -DVELMOSS_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build build-tsan -j"$jobs" --target velmoss_thread_tests
  ctest --test-dir build-tsan --output-on-failure -j"$jobs"
fi

if wanted web; then
  stage "browser build (emscripten): play scripts on node, then the page in chromium"
  tools/web.sh
  ctest --test-dir build-web --output-on-failure -j"$jobs"
  tools/web-test.sh
fi
