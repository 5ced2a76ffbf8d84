#!/usr/bin/env bash
# Plays the seeded monkey (velmoss --monkey, see app/monkey.hpp) on the real
# game for each seed given, at the lowest priority, up to JOBS runs at once,
# and adds up the events and where they ended: the share of each wall view
# and close-up over all seeds. A failure prints its seed and the shortest
# play script that shows it, and the script fails.
#
#   tools/monkey.sh [--build DIR] [--events N] [--jobs J] [SEED...]
#
# Defaults: the sanitizer build build-asan (made if missing), 100000 events,
# one run at a time (at most 6), seeds 1 to 5.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
events=100000
jobs=1
seeds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --events) events="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) seeds+=("$1"); shift ;;
  esac
done
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ] || [ "$jobs" -gt 6 ]; then
  echo "monkey.sh: --jobs takes 1 to 6, not '$jobs'" >&2
  exit 2
fi

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ ! -x "$build/velmoss" ]; then
  if [ "$build" = build-asan ]; then
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELMOSS_SANITIZE=ON -DVELMOSS_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" --target velmoss -j2 >/dev/null
fi

logs=$(mktemp -d "${TMPDIR:-/tmp}/velmoss-monkey-sh-XXXXXX")
trap 'rm -rf "$logs"' EXIT

# One seed: its output and how long it took, in the log folder.
play() {
  local seed=$1 start rc=0
  start=$(date +%s)
  nice -n 19 "$build/velmoss" --monkey --seed "$seed" --events "$events" >"$logs/$seed.out" 2>&1 || rc=$?
  echo "monkey.sh: seed $seed took $(( $(date +%s) - start )) s" >>"$logs/$seed.out"
  echo "$rc" >"$logs/$seed.rc"
}

running=0
for seed in "${seeds[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  play "$seed" &
  running=$((running + 1))
done
wait

total=0
failed=0
for seed in "${seeds[@]}"; do
  cat "$logs/$seed.out"
  if [ "$(cat "$logs/$seed.rc")" = 0 ]; then
    total=$((total + events))
  else
    failed=1
  fi
done
# "views: main=12 main/m1=3 ..." of every seed, added up: a line a wall
# view with the share of its wall and of each of its close-ups.
cat "$logs"/*.out | sed -n 's/^views: //p' | tr ' ' '\n' |
  awk -F= 'NF == 2 { split($1, p, "/"); print p[1], (p[2] == "" ? "_wall" : p[2]), $2 }' |
  LC_ALL=C sort -k1,1 -k2,2 |
  awk '{ k = $1 " " $2 } k != last && last != "" { print last, n; n = 0 } { last = k; n += $3 } END { if (last != "") print last, n }' \
  >"$logs/views"
all=$(awk '{ s += $3 } END { print s + 0 }' "$logs/views")
if [ "$all" -gt 0 ]; then
  echo "monkey.sh: events by view over all seeds (where each ended):"
  awk -v all="$all" '
    function show() { if (w != "") printf "  %s %.1f%%%s\n", w, 100 * sum / all, (kinds > 1 ? parts : "") }
    $1 != w { show(); w = $1; sum = 0; parts = ""; kinds = 0 }
    { sum += $3; kinds++; parts = parts sprintf("%s %s %.1f%%", parts == "" ? ":" : ",", $2 == "_wall" ? "wall" : $2, 100 * $3 / all) }
    END { show() }' "$logs/views"
fi
echo "monkey.sh: $total events without a failure over seeds ${seeds[*]} ($build)"
exit $failed
