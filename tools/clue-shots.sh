#!/bin/sh
# Plays the whole game headless and writes a picture of the stage wherever
# the escape walk's steps mark a clue ("# (clue: NAME)"), at full size and
# at half size (about what a phone shows of the 960 x 640 stage), to look
# at by eye: every code must be legible in the half-size pictures.
#   tools/clue-shots.sh [BUILD_DIR] [OUT_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-/tmp/velmoss-clues}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cp -r "$root/tests/scripts" "$work/scripts"
for f in "$work"/scripts/steps/escape/*.inc; do
  awk -v out="$out" '/^# \(clue: .+\)$/ {
      name = substr($0, 10, length($0) - 10); gsub(/ /, "-", name)
      print "screenshot " out "/" name ".png"; print "screenshot " out "/" name "-half.png half"; next }
    { print }' "$f" >"$f.new"
  mv "$f.new" "$f"
done
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
  "$build/velmoss" --headless --script "$work/scripts/escape/no_restart.play" --data-dir "$work/data"
ls "$out"
