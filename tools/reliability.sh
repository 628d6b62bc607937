#!/usr/bin/env bash
# The long reliability runs: the checks of tools/reliability, the unit and database tests
# and the damaged-file check under AddressSanitizer and UndefinedBehaviorSanitizer, and every
# fuzzer.
#
#   tools/reliability.sh [seconds per fuzzer, default 600]
#
# Builds build/ (the checks), build-asan/ (VIDARORADI_SANITIZE) and build-fuzz/
# (VIDARORADI_FUZZ, clang). The disk-full check mounts a small tmpfs when run as root.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
status=0

echo "== checks (build/tools/reliability)"
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja
cmake --build build --target reliability -j2 >/dev/null || exit 1
build/tools/reliability || status=1

echo "== unit and database tests under ASan + UBSan (build-asan/)"
[ -f build-asan/build.ninja ] || cmake -S . -B build-asan -G Ninja -DVIDARORADI_SANITIZE=ON \
  -DVIDARORADI_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-asan --target core_tests reliability -j2 >/dev/null || exit 1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build-asan/tests/core_tests --gtest_brief=1 || status=1

echo "== damaged database files under ASan + UBSan (build-asan/tools/reliability)"
# Each damaged file is opened in a child process; a sanitizer report ends the child with an
# error, which the check counts as a crash.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build-asan/tools/reliability --only damaged || status=1

echo "== fuzzers, ${seconds} s each (build-fuzz/)"
[ -f build-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
  -DVIDARORADI_FUZZ=ON -DVIDARORADI_TESTS=OFF -DVIDARORADI_BENCH=OFF
cmake --build build --target vidaroradi-core -j2 >/dev/null || exit 1
cmake --build build-fuzz --target fuzzers -j2 >/dev/null || exit 1
fuzz/run-fuzzers.sh build-fuzz "$seconds" || status=1
exit $status
