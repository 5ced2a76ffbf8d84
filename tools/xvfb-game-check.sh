#!/usr/bin/env bash
# The windowed game on a virtual X display: it starts and draws, a click on
# Play and on Next takes it into the first wall view, and closing it (the
# same SDL quit a window close sends) saves the game before it leaves. Then
# again: Continue brings the game back, and the pause panel's "Save and
# quit" saves it and ends the program by itself.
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
echo "the game reached the first wall view and saved it on closing"
first_seconds=$(grep -o '"timerunss": *[0-9]*' "$save" | grep -o '[0-9]*$')

SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 "$game" --data-dir "$work/data" --settings "$work/none.ini" \
  --set trace.screens=true >"$work/game.log" 2>&1 &
game_pid=$!
win=$(xdotool search --sync --onlyvisible --name '^velmoss$' | head -n 1)
wait_screen playpage 60
sleep 0.5
xdotool mousemove --window "$win" 480 430 click 1   # Continue
wait_screen main 20
sleep 2.5                                           # the clock runs on
xdotool mousemove --window "$win" 900 50 click 1    # the pause button
sleep 0.8                                           # the panel slides down
xdotool mousemove --window "$win" 620 470 click 1   # Save and quit
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "FAIL: the game still runs 10 s after Save and quit"; grep -v '^ALSA' "$work/game.log" || true; exit 1
fi
wait "$game_pid" && rc=0 || rc=$?
game_pid=""
grep -v '^ALSA\|^screen ' "$work/game.log" || true
if [ "$rc" != 0 ]; then echo "FAIL: after Save and quit the game ended with status $rc"; exit 1; fi
seconds=$(grep -o '"timerunss": *[0-9]*' "$save" | grep -o '[0-9]*$' || true)
if ! grep -q '"lastFrame": 4' "$save" || [ -z "$seconds" ] || [ "$seconds" -le "$first_seconds" ]; then
  echo "FAIL: Save and quit did not save the continued game (clock $first_seconds s before, now ${seconds:-none})"
  cat "$save"; exit 1
fi
echo "PASS: the game saved on closing; continued, Save and quit saved it again (clock $first_seconds s, then $seconds s) and ended it"
