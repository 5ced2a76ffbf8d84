#!/usr/bin/env bash
# What the windowed game costs while the player only looks: it starts on a
# virtual X display, is clicked through the title and the introduction into
# the first wall view "main", and is left alone there. Prints the frames it
# showed a second while idle, the processor time it used meanwhile (percent
# of one core), its peak memory and the time from start to its first frame.
#
# With --moves N it then walks N changes of wall view, right from "main" to
# "f5" and left back again, each to a view it has not shown for a while or
# at all, and prints for each the processor time from the press to the end
# of the fade, the longest frame on the way (the time of the loop's turn
# that showed it) and the longest turn of any kind (one that only made
# pictures ready too), and the medians of these.
#
# Usage: tools/window-cost.sh path/to/velmoss [SECONDS [WIDTHxHEIGHT]] [--moves N] [--set KEY=VALUE ...]
#   tools/window-cost.sh build/velmoss 10 1920x1280 --set window.renderer=software
#   tools/window-cost.sh build/velmoss 3 1920x1280 --moves 10
set -euo pipefail
usage="usage: $0 path/to/velmoss [SECONDS [WIDTHxHEIGHT]] [--moves N] [--set KEY=VALUE ...]"
game=${1:?$usage}
shift
idle=10
size=960x640
moves=0
if [ $# -gt 0 ] && [[ $1 != --* ]]; then idle=$1; shift; fi
if [ $# -gt 0 ] && [[ $1 != --* ]]; then size=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = --moves ]; then moves=${2:?$usage}; shift 2; fi
width=${size%x*}
height=${size#*x}
. "$(dirname "$0")/xvfb-lib.sh"
start_xvfb $((width + 64)) $((height + 64))

started=$(date +%s%N)
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 "$game" --data-dir "$work/data" --settings "$work/none.ini" \
  --set trace.screens=true --set trace.frames=true --set window.width="$width" --set window.height="$height" \
  "$@" >"$work/game.log" 2>&1 &
game_pid=$!
win=$(xdotool search --sync --onlyvisible --name '^velmoss$' | head -n 1)

# Stage point (960x640) to window point.
click() { xdotool mousemove --window "$win" $(( $1 * width / 960 )) $(( $2 * height / 640 )) click 1; }

wait_screen playpage 60
sleep 0.5
click 480 340   # Play
wait_screen instrcutionpage 20
sleep 1.2       # Next is armed 800 ms after the introduction shows
click 480 570   # Next
wait_screen main 20
xdotool mousemove --window "$win" 4 $(( height / 3 ))   # off every button
sleep 1

clk=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
# The game says how many frames it has shown once a second: the rate is
# taken over the reports made while it idled.
reports() { grep '^presented ' "$work/game.log" | cut -d' ' -f2; }
before=$(reports | wc -l); ticks0=$(cpu_ticks)
sleep "$idle"
ticks1=$(cpu_ticks)
read -r n f0 f1 < <(reports | tail -n +$((before + 1)) | awk 'NR == 1 { a = $1 } { b = $1 } END { print NR, a, b }')
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
first=$(grep '^first-frame ' "$work/game.log" | head -n 1 | cut -d' ' -f2)
renderer=$(grep '^renderer ' "$work/game.log" | head -n 1 | cut -d' ' -f2- || true)

# The walk: the views in a row along the right arrows, there and back.
route=(main f1 f2 f3 f4 f5)
turns_so_far() { grep -c '^frame \|^prepare ' "$work/game.log" || true; }
# The longest turn since the first N, of a kind (frame, prepare) or of any ("").
longest() {
  { grep '^frame \|^prepare ' "$work/game.log" || true; } | tail -n +$(($2 + 1)) |
    awk -v kind="$1" '(kind == "" || $1 == kind) && $2 > m { m = $2 } END { printf "%.1f", m }'
}
move_report=""
at=0 dir=1
for ((k = 0; k < moves; k++)); do
  if ((at + dir < 0 || at + dir >= ${#route[@]})); then dir=$((-dir)); fi
  to=${route[at + dir]}
  turns0=$(turns_so_far); t0=$(cpu_ticks)
  if ((dir > 0)); then click 900 320; else click 160 320; fi   # Right, Left
  wait_screen_after "$to" 10 "$(grep -c '^screen ' "$work/game.log")"
  sleep 0.8       # the cover's fade, and a little more
  t1=$(cpu_ticks)
  move_report+="${route[at]} $to $(( (t1 - t0) * 1000 / clk )) $(longest frame "$turns0") $(longest "" "$turns0")"$'\n'
  at=$((at + dir))
  xdotool mousemove --window "$win" 4 $(( height / 3 ))
  sleep 0.3
done

kill -TERM "$game_pid"
wait "$game_pid" || true
game_pid=""

awk -v size="$size" -v idle="$idle" -v n="$n" -v f0="$f0" -v f1="$f1" -v tk0="$ticks0" -v tk1="$ticks1" \
    -v clk="$clk" -v peak="$peak_kb" -v start="$started" -v first="$first" \
    -v renderer="${renderer:-?}" 'BEGIN {
  printf "window %s, renderer %s, idle %d s on main\n", size, renderer, idle
  printf "presented frames a second: %.1f\n", (n > 1 ? (f1 - f0) / (n - 1) : 0)
  printf "cpu: %.1f%% of a core\n", 100 * (tk1 - tk0) / clk / idle
  printf "peak memory: %.1f MB\n", peak / 1024
  printf "start to first frame: %.0f ms\n", (first - start) / 1e6
}'
if ((moves > 0)); then
  printf '%s' "$move_report" | awk '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { n++; cpu[n] = $3; worst[n] = $4; turn[n] = $5
      printf "move %s -> %s: cpu %d ms, longest frame %.1f ms, longest turn %.1f ms\n", $1, $2, $3, $4, $5 }
    END { printf "moves: %d, median cpu %.0f ms, median longest frame %.1f ms, median longest turn %.1f ms\n",
                 n, median(cpu, n), median(worst, n), median(turn, n) }'
fi
