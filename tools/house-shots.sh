#!/bin/sh
# Plays the whole game headless and writes a picture of the stage at every
# step of the house: each close-up as it opens and as it is left, each wall
# after a close-up closes and whenever a view is entered, every examine panel
# as it opens, at full size and at half size (about what a phone shows of
# the 960 x 640 stage), numbered in the order of the walk.
#   tools/house-shots.sh [BUILD_DIR] [OUT_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-/tmp/velmoss-house}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.png
cp -r "$root/tests/scripts" "$work/scripts"
n=0
for f in "$work"/scripts/steps/main_early.inc "$work"/scripts/steps/escape/[0-9]*.inc; do
  step=$(basename "$f" .inc)
  # A shot is taken after the wait that follows a tap on a close-up, an
  # arrow, a passage or the back button, or a press on an item's slot, and
  # before the tap that leaves a close-up.
  awk -v out="$out" -v step="$step" -v n="$n" '
    function shot(what) {
      n++
      file = sprintf("%s/%03d-%s-%s", out, n, step, what)
      print "screenshot " file ".png"; print "screenshot " file "-half.png half"
    }
    /^tap dor[0-9]\/Down_btn$/ { split($2, p, "/"); shot(p[1] "-closeup-after") ; pending = p[1] "-wall"; print; next }
    /^tap dor[0-9]\/dor\/m[0-9]$/ { split($2, p, "/"); pending = p[1] "-" p[3] "-open"; print; next }
    /^tap dor[0-9]\/dor\/ss$/ { pending = "passage"; print; next }
    /^tap (Right|Left|Up)_btn$/ { pending = "view"; print; next }
    /^use [0-9]+$/ { print; shot("panel-" $2); next }
    # A short wait falls inside the fade: the shot waits for a longer one
    # or for input to come back.
    /^(wait|until) / && pending != "" && (($1 == "wait" && $2 >= 500) || ($1 == "until" && $2 == "input")) {
      print; shot(pending); pending = ""; next
    }
    { print }
    END { print n > "/dev/stderr" }' "$f" >"$f.new" 2>"$work/count"
  n=$(cat "$work/count")
  mv "$f.new" "$f"
done
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
  "$build/velmoss" --headless --script "$work/scripts/escape/no_restart.play" --data-dir "$work/data"
ls "$out" | grep -vc half
