#!/usr/bin/env bash
# Plays the seeded monkey (velmoss --monkey, see app/monkey.hpp) on the real
# game for each seed given, at the lowest priority, one run after the other,
# and adds up the events. A failure prints its seed and the shortest play
# script that shows it, and the script fails.
#
#   tools/monkey.sh [--build DIR] [--events N] [SEED...]
#
# Defaults: the sanitizer build build-asan (made if missing), 100000 events,
# seeds 1 to 5.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
events=100000
seeds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --events) events="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) seeds+=("$1"); shift ;;
  esac
done
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ ! -x "$build/velmoss" ]; then
  if [ "$build" = build-asan ]; then
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMOSS_SANITIZE=ON -DVELMOSS_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" --target velmoss -j2 >/dev/null
fi

total=0
failed=0
for seed in "${seeds[@]}"; do
  start=$(date +%s)
  if nice -n 19 "$build/velmoss" --monkey --seed "$seed" --events "$events"; then
    total=$((total + events))
  else
    failed=1
  fi
  echo "monkey.sh: seed $seed took $(( $(date +%s) - start )) s"
done
echo "monkey.sh: $total events without a failure over seeds ${seeds[*]} ($build)"
exit $failed
