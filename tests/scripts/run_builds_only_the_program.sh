#!/usr/bin/env bash
# ./run on a copy of the tree without build/: it configures build/, builds the program with
# its libraries, assets and icons and nothing else (no test, benchmark, tool or fuzzer), and
# starts what it built. Without a display the program ends at once with the toolkit's
# message, which shows that ./run got as far as starting it. The build log (build/.ninja_log,
# one line per output that was made) is read back for what was built.
#   run_builds_only_the_program.sh <source tree>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The tree as a clone or the source archive has it: no build trees, no packages.
tar -C "$source_dir" --anchored --exclude=./build --exclude='./build-*' --exclude=./dist \
  --exclude=./.git -cf - . | tar -C "$scratch" -xf -
[ ! -e "$scratch/build" ] || { echo "FAIL: the copy holds build/"; exit 1; }

cd "$scratch"
set +e
output=$(env -u DISPLAY -u WAYLAND_DISPLAY ./run 2>&1)
status=$?
set -e
fail() {
  echo "FAIL: $*"
  echo "--- output of ./run (last 40 lines):"
  tail -n 40 <<<"$output"
  exit 1
}

grep -q "cannot open display" <<<"$output" || fail "./run did not start the program (status $status)"
[ "$status" -ne 0 ] || fail "the program without a display ended with status 0"
[ -x build/bundle/vidaroradi ] || fail "no build/bundle/vidaroradi"
[ -f build/bundle/lib/libvidaroradi-app.so ] || fail "no application library"
[ -f build/bundle/lib/libvidaroradi-workbooks.so ] || fail "no spreadsheet parsers' library"
[ -f build/bundle/assets/theme.css ] || fail "no assets beside the program"
[ ! -e build-fuzz ] || fail "./run configured the fuzz build"
[ -f build/.ninja_log ] || fail "no build log"

# The targets whose files were compiled: each object lies in <dir>/CMakeFiles/<target>.dir/.
compiled=$(awk '!/^#/ { print $4 }' build/.ninja_log |
  sed -n 's|^\(.*/\)\{0,1\}CMakeFiles/\([^/]*\)\.dir/.*|\2|p' | sort -u)
expected=$(printf '%s\n' vidaroradi vidaroradi-app vidaroradi-core vidaroradi-workbooks | sort)
echo "compiled targets:" $compiled
[ "$compiled" = "$expected" ] || fail "compiled targets differ; expected:" $expected
# Nor anything else below the folders of the tests, benchmarks, tools and fuzzers.
others=$(awk '!/^#/ { print $4 }' build/.ninja_log | grep -E '^(tests|bench|tools|fuzz)/' || true)
[ -z "$others" ] || fail "built for tests, benchmarks or tools: $(head -n 5 <<<"$others")"
for binary in tests/core_tests tests/ui_tests tests/package_tests; do
  [ ! -e "build/$binary" ] || fail "build/$binary was built"
done
echo "PASS: $(grep -vc '^#' build/.ninja_log) outputs built, none of the tests"
