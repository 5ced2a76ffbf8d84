#!/usr/bin/env bash
# The layout of velmoss's own C++ sources, kept by clang-format (.clang-format).
#   tools/format.sh            reformats every source in place
#   tools/format.sh --check    lists the sources clang-format would change, and fails on one
#   tools/format.sh FILE...    reformats these files only
# Our own sources are the C and C++ files under platform/, game/, app/,
# tests/, bench/ and tools/, as git knows them; test fixtures (tests/fixtures/)
# are data and keep their layout, and so do the play scripts (.play, .inc).
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format: clang-format is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files 'platform/*' 'game/*' 'app/*' 'tests/*' 'bench/*' 'tools/*' |
    grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|hxx)$' | grep -v '^tests/fixtures/')
fi

if [ $check -eq 0 ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'format: not in the layout of .clang-format: %s\n' "${bad[@]}" >&2
  echo "format: tools/format.sh FILE... fixes them" >&2
  exit 1
fi
echo "format: ${#files[@]} sources in layout"
