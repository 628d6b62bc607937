#!/usr/bin/env bash
# scripts/jobs: one compile job per core while the available memory holds about 1 GB for
# each, at least one job.
#   jobs_test.sh <scripts/jobs>
set -euo pipefail
jobs=$1
failed=0
gb=$((1024 * 1024))  # in kB, as /proc/meminfo counts
# cores  available memory (kB)  jobs
while read -r cores available expected; do
  actual=$("$jobs" "$cores" "$available")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: $cores cores, $available kB available: $actual jobs, expected $expected"
    failed=1
  fi
done <<CASES
16 $((64 * gb)) 16
8 $((8 * gb)) 8
8 $((6 * gb + gb / 2)) 6
16 $((5 * gb)) 5
4 $((gb - 1)) 1
4 0 1
1 $((32 * gb)) 1
CASES
# This machine's figure lies between 1 and its number of cores.
here=$("$jobs")
if ! [ "$here" -ge 1 ] 2>/dev/null || [ "$here" -gt "$(nproc)" ]; then
  echo "FAIL: $here jobs on this machine with $(nproc) cores"
  failed=1
fi
[ "$failed" -eq 0 ] && echo "PASS"
exit "$failed"
