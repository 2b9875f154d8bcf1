#!/usr/bin/env bash
# A file dragged onto the window: hovering and leaving gives the hover and
# cancelled events, dropping gives the hover and drop events with the path,
# and the page is never navigated to the file.
# Usage: drop_test.sh DROP_PROBE XDND_DRAG   (run inside an X server: scripts/with-x-server.sh)
set -uo pipefail
probe=$1
drag=$2
workdir=$(mktemp -d)
trap 'sleep 1; rm -rf "$workdir" 2>/dev/null' EXIT
file="$workdir/dropped file.png"
printf 'not really a picture' >"$file"

timeout 90 "$probe" "$drag" "$file" >"$workdir/out" 2>"$workdir/err"
status=$?
failures=0
expect() {  # expect DESCRIPTION LINE
  if grep -qxF "$2" "$workdir/out"; then
    echo "ok: $1"
  else
    echo "FAILED: $1: no line '$2'"
    failures=$((failures + 1))
  fi
}
paths="[\"$file\"]"
expect "hover event with the path" "event mervolt://file-drop-hover $paths"
expect "cancelled event after leaving" "event mervolt://file-drop-cancelled null"
expect "drop event with the path" "event mervolt://file-drop $paths"
if [ "$status" -eq 0 ]; then
  echo "ok: the page stayed where it was"
else
  echo "FAILED: probe status $status (4: the drop navigated the page)"
  failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
  sed 's/^/    out: /' "$workdir/out"
  sed 's/^/    err: /' "$workdir/err"
fi
[ "$failures" -eq 0 ]
