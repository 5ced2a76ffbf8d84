#!/usr/bin/env bash
# Copies the game's assets as the page loads them into OUT/assets:
# the fonts (the DejaVu pair the game draws with) cut down to the
# characters its texts can hold, and the music as Ogg Vorbis.
#   web/stage-assets.sh ASSETS OUT
set -euo pipefail
src="$1" out="$2"
rm -rf "$out/assets" && mkdir -p "$out/assets"
cp -r "$src"/. "$out/assets/"
mkdir -p "$out/assets/fonts"
# Latin, its punctuation and a few signs: every text of the scenes and of
# the game, and what a player's settings may reasonably hold.
unicodes="U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+2044,U+20AC,U+2122,U+2190-2195"
for f in DejaVuSans DejaVuSans-Bold; do
  pyftsubset "/usr/share/fonts/truetype/dejavu/$f.ttf" --unicodes="$unicodes" --layout-features='kern,liga' \
    --no-hinting --output-file="$out/assets/fonts/$f.ttf"
done
# Looped music as Ogg Vorbis (the mixer reads it as it reads WAV); the
# short effects stay WAV.
sounds="$out/assets/sounds"
if [ -f "$sounds/bgSound.wav" ]; then
  oggenc -Q -q 3 -o "$sounds/bgSound.ogg" "$sounds/bgSound.wav"
  rm "$sounds/bgSound.wav"
  node -e '
    const fs = require("fs"), f = process.argv[1];
    const map = fs.existsSync(f) ? JSON.parse(fs.readFileSync(f, "utf8")) : {};
    map.bgSound = "bgSound.ogg";
    fs.writeFileSync(f, JSON.stringify(map, null, 1) + "\n");' "$sounds/sounds.json"
fi
touch "$out/staged"
