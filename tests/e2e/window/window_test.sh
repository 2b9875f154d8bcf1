#!/usr/bin/env bash
# The real binary's window under Xvfb: its title, client size and icon, and a
# close request from outside ending the process with status 0; then the client
# size at other scale factors (logical 800 by 600 times the factor).
# Usage: window_test.sh MERVOLT SEND_CLOSE_REQUEST   (run inside an X server: scripts/with-x-server.sh)
set -uo pipefail
source "$(dirname "$0")/../harness/x_windows.sh"
mervolt=$1
send_close=$2
failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

workdir=$(mktemp -d)
# The engine's helper processes may still be writing their caches for a moment.
trap 'sleep 1; rm -rf "$workdir" 2>/dev/null' EXIT
# A private profile: the test leaves the user's folders alone.
export XDG_DATA_HOME=$workdir/data XDG_CACHE_HOME=$workdir/cache

"$mervolt" 2>"$workdir/stderr" &
pid=$!
window=$(x_wait_for_window '^Mervolt$' 60)
if [ -z "$window" ]; then
  echo "FAILED: no window titled Mervolt appeared"
  kill "$pid" 2>/dev/null
  cat "$workdir/stderr"
  exit 1
fi

geometry=$(xwininfo -id "$window")
check "client width" 800 "$(awk '/Width:/ {print $2}' <<<"$geometry")"
check "client height" 600 "$(awk '/Height:/ {print $2}' <<<"$geometry")"
check "title" "Mervolt" "$(xdotool getwindowname "$window")"
check "icon" "Icon (32 x 32):" "$(xprop -id "$window" _NET_WM_ICON | sed -n 's/^.*\(Icon ([0-9]* x [0-9]*):\).*$/\1/p' | head -1)"
# The profile folders are the bundle's; the engine makes them while the page loads.
for _ in $(seq 1 300); do
  [ -d "$workdir/data/com.Velquor.prod" ] && break
  sleep 0.1
done
check "profile data folder" yes "$([ -d "$workdir/data/com.Velquor.prod" ] && echo yes || echo no)"

"$send_close" "$window"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAILED: the process is still running after the close request"
  kill "$pid"
  failures=$((failures + 1))
fi
wait "$pid"
check "exit status after the close request" 0 "$?"
# The engine may have its own say; the shell itself reports nothing on a normal run.
check "no diagnostic of the shell" "" "$(grep -E "^thread '|fatal stop|fallback to" "$workdir/stderr")"

# scale factor | client size in physical pixels
for case in "2|1600x1200" "3|2400x1800"; do
  IFS='|' read -r scale expected <<<"$case"
  GDK_SCALE=$scale "$mervolt" 2>/dev/null &
  pid=$!
  window=$(x_wait_for_window '^Mervolt$' 60)
  size="no window"
  if [ -n "$window" ]; then
    size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
  fi
  check "client size at scale $scale" "$expected" "$size"
  kill "$pid"
  wait "$pid" 2>/dev/null
done

[ "$failures" -eq 0 ]
