#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build for the given number of seconds each and prints its
# executions, coverage and outcome. Exit status 1 when a fuzzer found a crash, leak or
# time-out.
#   fuzz/run-fuzzers.sh <fuzz build dir> <seconds per fuzzer> [work dir]
set -uo pipefail
build=$(cd "${1:?fuzz build directory}" && pwd)
seconds=${2:?seconds}
here=$(cd "$(dirname "$0")" && pwd)
work=${3:-$(mktemp -d)}
status=0
for fuzzer in "$build"/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus="$work/$name"
  mkdir -p "$corpus"
  [ -d "$here/corpus/$name" ] && cp -n "$here/corpus/$name"/* "$corpus"/ 2>/dev/null
  log="$work/$name.log"
  (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$fuzzer" "$corpus" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 >"$log" 2>&1)
  rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  if [ $rc -eq 0 ]; then outcome="no crashes, leaks or time-outs"; else outcome="FAILED (exit $rc, see $log)"; status=1; fi
  echo "$name: ${runs:-?} executions in ${seconds} s, ${cov:-cov: ?}; $outcome"
done
exit $status
