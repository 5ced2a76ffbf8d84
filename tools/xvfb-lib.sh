# Shared by the scripts that drive the windowed game on a virtual X display:
# source it, then call start_xvfb WIDTH HEIGHT. It skips (exit 0) when Xvfb
# or xdotool is missing, makes $work (removed at exit with the game in
# $game_pid and the display), and offers wait_screen LABEL SECONDS, which
# waits until the game, started with --set trace.screens=true and its
# output in $work/game.log, says it shows that screen.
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
  local display=":$((100 + RANDOM % 800))"
  Xvfb "$display" -screen 0 "${1}x${2}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

wait_screen() {
  for _ in $(seq $(( $2 * 10 ))); do
    grep -qx "screen $1" "$work/game.log" && return 0
    sleep 0.1
  done
  echo "FAIL: no screen $1 within $2 s"; cat "$work/game.log"; exit 1
}
