#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz for as long as asked, one after the
# other at the lowest priority, and reports for each the executions, the
# executions a second and the coverage (cov: edges reached, ft: features).
#
#   tools/fuzz.sh [--seconds N] [TARGET...]
#
# Default: 600 seconds for each of every target. A target's corpus grows in
# build-fuzz/fuzz/corpus/TARGET and is kept for the next run; an input that
# crashes is written to build-fuzz/fuzz/crash-TARGET-* and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMOSS_FUZZ=ON -DVELMOSS_BENCH=OFF >/dev/null
cmake --build build-fuzz --target velmoss_fuzzers -j2 >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  for f in build-fuzz/fuzz/*.seeds; do targets+=("$(basename "$f" .seeds)"); done
fi

failed=0
report=()
for t in "${targets[@]}"; do
  bin=build-fuzz/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "fuzz.sh: no target '$t'" >&2; exit 2; }
  IFS=";" read -r -a seeds < "build-fuzz/fuzz/$t.seeds" || true  # one line, no newline
  asan=$(cat "build-fuzz/fuzz/$t.asan")
  mkdir -p "build-fuzz/fuzz/corpus/$t"
  log=build-fuzz/fuzz/$t.log
  echo "fuzz $t: ${seconds} s" >&2
  rc=0
  ASAN_OPTIONS=$asan LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 nice -n 19 "$bin" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz/crash-$t-" \
    "build-fuzz/fuzz/corpus/$t" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  status=$(grep -E '^#[0-9]+' "$log" | tail -1)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
  corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$status")
  result=ok
  if [ "$rc" -ne 0 ]; then
    result="FAILED (see $log)"
    failed=1
  fi
  report+=("$(printf '%-10s %8s %10s %9s %7s %7s %7s  %s' "$t" "$seconds" "${execs:-?}" "${rate:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result")")
done

printf '%-10s %8s %10s %9s %7s %7s %7s  %s\n' target seconds execs execs/s cov ft corpus result
printf '%s\n' "${report[@]}"
exit $failed
