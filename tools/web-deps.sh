#!/usr/bin/env bash
# Installs what the browser build needs and builds the libraries the game
# links for WebAssembly. Prints the folder of those libraries (include/ and
# lib/) as its last line.
#
# Debian's emscripten brings the compiler, not the libraries: the SDL2
# family, freetype, zlib and pugixml are built here from Debian's source
# packages, fetched with apt-get through a private apt configuration (the
# system's sources with a deb-src line; the system's own configuration is
# left as it is). The result is kept outside the tree, under
# ${XDG_CACHE_HOME:-~/.cache}/velmoss/, in a folder named after everything
# it was made from, so a second run only checks and prints it.
#
#   tools/web-deps.sh [--packages-only]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

packages=(emscripten node-acorn chromium fonts-dejavu-core dpkg-dev openssl fonttools vorbis-tools librsvg2-bin xz-utils)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
# A node of its own (not Debian's) brings npm with it.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
[ "${1:-}" = "--packages-only" ] && exit 0

cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmoss"
mkdir -p "$cache"
jobs="${VELMOSS_JOBS:-$(nproc)}"
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype zlib pugixml)

# The private apt configuration: the system's sources again, as deb-src.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial"
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done
} >"$apt_dir/parts/velmoss-src.sources"
{
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done
} >"$apt_dir/velmoss-src.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/velmoss-src.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
versions() { apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -uVr; }
if [ -z "$(versions zlib)" ] || [ -n "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mtime +7 -print -quit)" ]; then
  echo "reading Debian's source lists" >&2
  apt-get "${apt_opts[@]}" -qq update >&2
fi

# What the libraries are made from names the folder they are kept in.
stamp="$(emcc --version | head -1)"
for s in "${sources[@]}"; do stamp+=" $s=$(versions "$s" | head -1)"; done
stamp+=" $(sed -n '/^# ---- How the libraries are built/,$p' "$0" | sha256sum | cut -c1-16)"
key="$(printf '%s' "$stamp" | sha256sum | cut -c1-16)"
prefix="$cache/wasm-$key"
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi
echo "building the WebAssembly libraries into $prefix (once)" >&2
work="$cache/wasm-build-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/include/SDL2" "$prefix/lib"

# ---- How the libraries are built (what follows names their folder too) ----

# Fetches and unpacks one source package: the newest version the mirror
# still serves.
fetch() {
  local pkg="$1" v
  for v in $(versions "$pkg"); do
    rm -rf "$work/src/$pkg" && mkdir -p "$work/src/$pkg"
    if (cd "$work/src/$pkg" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg=$v" >/dev/null 2>&1); then
      (cd "$work/src/$pkg" && dpkg-source --no-check -x ./*.dsc unpacked >/dev/null)
      echo "$work/src/$pkg/unpacked"
      return 0
    fi
  done
  echo "web-deps: cannot fetch the source package $pkg" >&2
  return 1
}

# Compiles C sources in parallel into one archive.
cflags=(-O2 -fno-exceptions)
archive() {
  local name="$1" objdir="$work/obj/$1"
  shift
  mkdir -p "$objdir"
  local -a flags=() files=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  files=("$@")
  printf '%s\n' "${files[@]}" | VELMOSS_OBJ="$objdir" xargs -P "$jobs" -I{} sh -c \
    'f="$1"; shift; o="$VELMOSS_OBJ/$(printf %s "$f" | sha1sum | cut -c1-12)-$(basename "$f").o"; emcc "$@" -c "$f" -o "$o"' \
    sh {} "${cflags[@]}" "${flags[@]}"
  rm -f "$prefix/lib/$name.a"
  emar rcs "$prefix/lib/$name.a" "$objdir"/*.o
}

# zlib
z="$(fetch zlib)"
archive libz -I"$z" -DHAVE_UNISTD_H -- "$z"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"

# freetype: the TrueType fonts the game draws with, through the same zlib.
ft="$(fetch freetype)"
cat >"$work/velmoss_ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
archive libfreetype -I"$ft/include" -I"$prefix/include" -I"$work" -DFT2_BUILD_LIBRARY \
  '-DFT_CONFIG_MODULES_H="velmoss_ftmodule.h"' -DFT_CONFIG_OPTION_SYSTEM_ZLIB -- \
  "$ft"/src/base/{ftsystem,ftinit,ftdebug,ftbase,ftbbox,ftbitmap,ftglyph,ftmm,ftstroke,ftsynth}.c \
  "$ft"/src/{truetype/truetype,sfnt/sfnt,smooth/smooth,autofit/autofit,psnames/psnames,gzip/ftgzip}.c
cp -r "$ft/include/." "$prefix/include/"

# SDL2: its emscripten back end, single-threaded.
sdl="$(fetch libsdl2)"
sdl_files=()
for d in . atomic audio audio/dummy audio/disk audio/emscripten cpuinfo dynapi events file filesystem/emscripten \
         haptic haptic/dummy joystick joystick/emscripten joystick/virtual loadso/dlopen locale locale/emscripten \
         misc misc/emscripten power power/emscripten render render/software render/opengles2 sensor sensor/dummy \
         stdlib thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
  for f in "$sdl/src/$d"/*.c; do [ -f "$f" ] && sdl_files+=("$f"); done
done
archive libSDL2 -I"$sdl/include" -I"$sdl/src" -- "${sdl_files[@]}"
cp "$sdl"/include/*.h "$prefix/include/SDL2/"

# SDL2_image: PNG through stb_image, SVG through nanosvg.
img="$(fetch libsdl2-image)"
# Every other format's file compiles to a refusal.
archive libSDL2_image -I"$prefix/include/SDL2" -I"$img" -DLOAD_PNG -DUSE_STBIMAGE -DLOAD_SVG -- \
  $(ls "$img"/IMG*.c | grep -v IMG_WIC)
cp "$img/SDL_image.h" "$prefix/include/SDL2/"

# SDL2_ttf, without harfbuzz.
ttf="$(fetch libsdl2-ttf)"
archive libSDL2_ttf -I"$prefix/include/SDL2" -I"$prefix/include" -DTTF_USE_HARFBUZZ=0 -- "$ttf/SDL_ttf.c"
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"

# SDL2_mixer: WAV, and Ogg Vorbis through stb_vorbis.
mix="$(fetch libsdl2-mixer)"
archive libSDL2_mixer -I"$prefix/include/SDL2" -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" \
  -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -- \
  "$mix"/src/{effect_position,effect_stereoreverse,effects_internal,mixer,music,utils}.c \
  "$mix"/src/codecs/{load_aiff,load_voc,mp3utils,music_wav,music_ogg_stb}.c
if [ -f "$mix/include/SDL_mixer.h" ]; then cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"; else cp "$mix/SDL_mixer.h" "$prefix/include/SDL2/"; fi

# pugixml
pug="$(fetch pugixml)"
cflags=(-O2)
archive libpugixml -- "$pug/src/pugixml.cpp"
cp "$pug"/src/pugixml.hpp "$pug"/src/pugiconfig.hpp "$prefix/include/"

# nlohmann-json is headers only: the system's copy (nlohmann-json3-dev).
cp -r /usr/include/nlohmann "$prefix/include/"

echo "$stamp" >"$prefix/done"
rm -rf "$work"
# Older builds of the libraries go.
find "$cache" -maxdepth 1 -name 'wasm-*' ! -name "wasm-$key" -exec rm -rf {} +
echo "$prefix"
