#!/usr/bin/env bash
# Runs a command on an X server of its own. UI tests move the pointer and the keyboard focus of
# their server; tests run side by side on one server would take these from each other.
# Xvfb chooses a free display itself (-displayfd), so parallel starts never collide.
set -uo pipefail
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
for _ in $(seq 200); do
  [ -s "$number" ] && break
  sleep 0.05
done
if [ ! -s "$number" ]; then
  echo "own_display: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  rm -f "$number"
  exit 1
fi
export DISPLAY=":$(head -n1 "$number")"
rm -f "$number"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit "$status"
