# Shared by the scripts that drive the windowed game on a virtual X display:
# source it, then call start_xvfb WIDTH HEIGHT. It skips (exit 0) when Xvfb
# or xdotool is missing, makes $work (removed at exit with the game in
# $game_pid and the display), and offers wait_screen LABEL SECONDS, which
# waits until the game, started with --set trace.screens=true and its
# output in $work/game.log, says it shows that screen, and
# wait_screen_after LABEL SECONDS N, which waits for it among the screens
# said after the first N.
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/install-deps.sh)"; exit 0; }
done
work=$(mktemp -d)
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
  # Xvfb picks a free display itself and writes its number once it listens,
  # so two runs side by side never meet on one display.
  Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "FAIL: no X display at $DISPLAY"; cat "$work/xvfb.log"; exit 1
}

wait_screen() { wait_screen_after "$1" "$2" 0; }

wait_screen_after() {
  for _ in $(seq $(( $2 * 10 ))); do
    grep '^screen ' "$work/game.log" | tail -n +$(( $3 + 1 )) | grep -qx "screen $1" && return 0
    sleep 0.1
  done
  echo "FAIL: no screen $1 within $2 s"; cat "$work/game.log"; exit 1
}
