#!/usr/bin/env bash
# How the running application ends: a table of ways, each with the exit status
# and what standard error must (and must not) hold.
# Usage: exit_paths_test.sh EXIT_PROBE SEND_CLOSE_REQUEST   (run inside an X server: scripts/with-x-server.sh)
set -uo pipefail
probe=$1
send_close_request=$2
failures=0
workdir=$(mktemp -d)
trap 'sleep 1; rm -rf "$workdir" 2>/dev/null' EXIT

# mode | expected status | text that must appear | how many diagnostics ("came to a fatal stop" lines:
# one for the stop, and at a web-view callback one more for the abort)
cases=(
  "page-close|0||0"
  "close-request|0||0"
  "listened-close|0|probe: the window stayed open after the close request|0"
  "busy-close|0|probe: close request sent at|0"
  "fatal-in-event|101|probe: fatal stop in a window event|1"
  "fatal-in-command|abort|probe: fatal stop in the command handler|2"
  "throw-in-event|101|unexpected exception: probe: exception in a window event|1"
  # Repeated: the close meets the module replies at a different stage each time.
  "close-while-busy|0||0"
  "close-while-busy|0||0"
  "close-while-busy|0||0"
)

for case in "${cases[@]}"; do
  IFS='|' read -r mode expected text diagnostics <<<"$case"
  timeout 60 "$probe" "$mode" "$send_close_request" >"$workdir/$mode.out" 2>"$workdir/$mode.err"
  status=$?
  ended=$(date +%s%3N)
  actual=$status
  # A fail-fast end is an abort: status 128 + SIGABRT (6).
  if [ "$expected" == "abort" ] && [ "$status" -eq 134 ]; then
    actual=abort
  fi
  problems=()
  [ "$actual" == "$expected" ] || problems+=("exit status $status, expected $expected")
  if [ -n "$text" ] && ! grep -qF "$text" "$workdir/$mode.err"; then
    problems+=("standard error lacks '$text'")
  fi
  stops=$(grep -c "^thread '.*' (.*) .* at .*:[0-9]*:[0-9]*:$" "$workdir/$mode.err")
  [ "$stops" -eq "$diagnostics" ] || problems+=("$stops diagnostic lines, expected $diagnostics")
  if [ "$expected" == "abort" ] && [ "$(wc -l <"$workdir/$mode.err")" -lt 4 ]; then
    problems+=("the abort diagnostics are missing")
  fi
  # A process that inherited the run's private folder outlives the run.
  folder=$(sed -n 's/^probe: private data folder \(.*\)$/\1/p' "$workdir/$mode.err")
  if [ -n "$folder" ]; then
    sleep 1
    left=$(grep -lsF "XDG_DATA_HOME=$folder" /proc/[0-9]*/environ | cut -d/ -f3 | tr '\n' ' ')
    [ -z "$left" ] || problems+=("processes of the run still running: $left")
  fi
  sent=$(sed -n 's/^probe: close request sent at \([0-9]*\) ms$/\1/p' "$workdir/$mode.err")
  timing=
  [ -n "$sent" ] && timing=" (ended $((ended - sent)) ms after the close request)"
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $mode$timing"
  else
    echo "FAILED: $mode: ${problems[*]}$timing"
    sed 's/^/    /' "$workdir/$mode.err"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
