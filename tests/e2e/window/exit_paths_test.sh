#!/usr/bin/env bash
# How the running application ends: a table of ways, each with the exit status
# and what standard error must (and must not) hold.
# Usage: exit_paths_test.sh EXIT_PROBE SEND_CLOSE_REQUEST   (run inside xvfb-run)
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
  if [ ${#problems[@]} -eq 0 ]; then
    echo "ok: $mode"
  else
    echo "FAILED: $mode: ${problems[*]}"
    sed 's/^/    /' "$workdir/$mode.err"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
