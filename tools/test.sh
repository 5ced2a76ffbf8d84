#!/usr/bin/env bash
# Builds velmoss and runs every test: unit tests, play scripts and a short
# seeded monkey, first in a normal build, then again under AddressSanitizer
# and UndefinedBehaviorSanitizer; then builds the tree with clang (under both
# sanitizers, with the fuzz targets) and runs everything there too, each fuzz
# target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
# Scene and house files stay in their canonical layout: run build/scenefmt on them to fix.
build/scenefmt --check assets/scenes/*.json assets/house/scenes/*.json $(ls assets/house/*.json 2>/dev/null)
ctest --test-dir build --output-on-failure -j"$jobs"

if [ "${VELMOSS_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMOSS_SANITIZE=ON -DVELMOSS_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
fi

if [ "${VELMOSS_SKIP_CLANG:-0}" != "1" ]; then
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOSS_FUZZ=ON \
    -DVELMOSS_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
fi
