# Window lookups by name for the shell scripts of the tests and benchmarks
# (source this file).
#
# xdotool's search walks every window on the display. When a window goes away
# in the middle of the walk (start-up makes and drops short-lived windows),
# Xlib's error handler ends xdotool with "X Error ... BadWindow": that walk
# failed, it did not find "no window". A failed walk is tried again.

# Ids of the visible windows whose name matches PATTERN, one per line, from a
# walk that completed (nothing when none matches). A failed walk is repeated
# for up to DEADLINE seconds (default 30); after that the status is 1. One
# walk is made even with no time left.
x_visible_windows() {  # PATTERN [DEADLINE]
  local pattern=$1 until=$((SECONDS + ${2:-30})) output
  while :; do
    output=$(xdotool search --onlyvisible --name "$pattern" 2>&1)
    # A completed walk prints ids only; a failed one adds Xlib's report.
    if ! grep -qv '^[0-9]*$' <<<"$output"; then
      [ -z "$output" ] || echo "$output"
      return 0
    fi
    if [ "$SECONDS" -ge "$until" ]; then
      echo "the lookup of windows named $pattern kept failing: $output" >&2
      return 1
    fi
    sleep 0.01
  done
}

# The first visible window whose name matches PATTERN, once there is one,
# within TIMEOUT seconds (default 30); nothing and status 1 if none appeared.
# The walks' repeats count against the same TIMEOUT.
x_wait_for_window() {  # PATTERN [TIMEOUT]
  local pattern=$1 until=$((SECONDS + ${2:-30})) found
  while :; do
    found=$(x_visible_windows "$pattern" "$((until - SECONDS))" | head -1)
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.05
  done
}
