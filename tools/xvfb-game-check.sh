#!/usr/bin/env bash
# The windowed game on a virtual X display: it starts and draws, a click on
# Play and on Next takes it into the first wall view, and closing it (the
# same SDL quit a window close sends) saves the game before it leaves.
# Usage: tools/xvfb-game-check.sh path/to/velmoss
set -euo pipefail
game=${1:?usage: $0 path/to/velmoss}
. "$(dirname "$0")/xvfb-lib.sh"
start_xvfb 1024 768

SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 "$game" --data-dir "$work/data" --settings "$work/none.ini" \
  --set trace.screens=true >"$work/game.log" 2>&1 &
game_pid=$!
win=$(xdotool search --sync --onlyvisible --name '^velmoss$' | head -n 1)
echo "window $win is up"

# The splash holds 5 s and then plays on to the title.
wait_screen playpage 60
sleep 0.5
xdotool mousemove --window "$win" 480 340 click 1   # Play
wait_screen instrcutionpage 20
sleep 1.2                                           # Next is armed 800 ms after the introduction shows
xdotool mousemove --window "$win" 480 570 click 1   # Next
wait_screen main 20
sleep 0.5

kill -TERM "$game_pid"
wait "$game_pid" && rc=0 || rc=$?
game_pid=""
grep -v '^ALSA\|^screen ' "$work/game.log" || true
if [ "$rc" != 0 ]; then echo "FAIL: the game ended with status $rc"; exit 1; fi
save="$work/data/velmoss.json"
if ! grep -q '"lastFrame": 4' "$save" 2>/dev/null || ! grep -q '"timerunss"' "$save"; then
  echo "FAIL: no full save of the first wall view in $save"; cat "$save" 2>/dev/null || true; exit 1
fi
echo "PASS: the game reached the first wall view and saved it on closing"
