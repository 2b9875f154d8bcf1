#!/usr/bin/env bash
# Runs the window-actions test under a real window manager (openbox) on the
# X server it is given: maximising and move drags are the window manager's
# work, and a bare X server has none.
# Usage: window_actions_test.sh WINDOW_ACTIONS_TEST   (run inside an X server: scripts/with-x-server.sh)
set -uo pipefail
test_program=$1
workdir=$(mktemp -d)
manager=
end() {
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
  fi
  # The engine's helper processes may still be writing their caches for a moment.
  sleep 1
  rm -rf "$workdir" 2>/dev/null
}
trap end EXIT

# Openbox's own configuration and caches stay in the work folder; it reads
# the system's default configuration.
HOME=$workdir XDG_CONFIG_HOME=$workdir/config XDG_CACHE_HOME=$workdir/cache \
  openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
manager=$!
# The manager is at work once it names its check window on the root window.
ready=no
for _ in $(seq 1 600); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    ready=yes
    break
  fi
  if ! kill -0 "$manager" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [ "$ready" != yes ]; then
  echo "FAILED: openbox did not start"
  sed 's/^/    openbox: /' "$workdir/openbox.log"
  exit 1
fi

"$test_program"
