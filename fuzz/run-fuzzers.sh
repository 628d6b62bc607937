#!/usr/bin/env bash
# Runs the fuzzers of a fuzz build for the given number of seconds each and prints their
# executions, coverage and outcome. Exit status 1 when a fuzzer found a crash, leak or
# time-out, or did not run at all (missing, or no input executed).
#   fuzz/run-fuzzers.sh <fuzz build dir> <seconds per fuzzer> [work dir] [fuzzer name ...]
# Without names it runs every fuzzer of the build. The work dir keeps each fuzzer's corpus,
# its log and any crashing input (crash-*, leak-*, timeout-*); without one a fresh
# temporary directory is used.
set -uo pipefail
build=$(cd "${1:?fuzz build directory}" 2>/dev/null && pwd) || {
  echo "no fuzz build at $1 (scripts/build makes build-fuzz/)"
  exit 1
}
seconds=${2:?seconds}
here=$(cd "$(dirname "$0")" && pwd)
work=${3:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
shift $(($# < 3 ? $# : 3))
if [ $# -gt 0 ]; then
  fuzzers=()
  for name in "$@"; do fuzzers+=("$build/fuzz/$name"); done
else
  fuzzers=("$build"/fuzz/*_fuzz)
fi
status=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  if [ ! -x "$fuzzer" ]; then
    echo "$name: FAILED (not built: $fuzzer; scripts/build makes it)"
    status=1
    continue
  fi
  corpus="$work/$name"
  mkdir -p "$corpus"
  [ -d "$here/corpus/$name" ] && cp -n "$here/corpus/$name"/* "$corpus"/ 2>/dev/null
  log="$work/$name.log"
  # Crashing inputs land in the work dir under the fuzzer's name.
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$fuzzer" "$corpus" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$work/$name-" >"$log" 2>&1)
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    outcome="FAILED (exit $rc, see $log)"
    status=1
  elif [ -z "$runs" ] || [ "$runs" -eq 0 ]; then
    outcome="FAILED (no input executed, see $log)"
    status=1
  else
    outcome="no crashes, leaks or time-outs"
  fi
  echo "$name: ${runs:-?} executions in ${seconds} s, ${cov:-cov: ?}; $outcome"
  # The fault itself, so that a failing ctest entry explains itself.
  [ $rc -ne 0 ] && grep -m1 -A12 -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal|ALARM: working on the last Unit' "$log"
done
exit $status
