#!/usr/bin/env bash
# Start-up time of the real binary: from exec to its window being mapped
# (a visible window by that name, polled). Prints every run and the median,
# under its own Xvfb.
# Usage: startup.sh [MERVOLT] [RUNS]
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/harness/x_windows.sh"
mervolt=${1:-$(dirname "$0")/../../build/mervolt}
runs=${2:-15}

if [ -z "${MERVOLT_BENCH_IN_XVFB:-}" ]; then
  MERVOLT_BENCH_IN_XVFB=1 exec bash "$(dirname "$0")/../../scripts/with-x-server.sh" "$0" "$mervolt" "$runs"
fi

workdir=$(mktemp -d)
trap 'sleep 1; rm -rf "$workdir" 2>/dev/null' EXIT
export XDG_DATA_HOME=$workdir/data XDG_CACHE_HOME=$workdir/cache

times=()
for run in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$mervolt" 2>/dev/null &
  pid=$!
  # Polled every 10 ms: xdotool's own --sync waits half a second between tries.
  until [ -n "$(x_visible_windows '^Mervolt$')" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "mervolt ended before its window was mapped"; exit 1; }
    sleep 0.01
  done
  mapped=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  elapsed=$(( (mapped - start) / 1000000 ))
  times+=("$elapsed")
  echo "run $run: ${elapsed} ms to the mapped window"
  sleep 0.3
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(sed -n "$(( (runs + 1) / 2 ))p" <<<"$sorted")
echo "median over $runs runs: ${median} ms from exec to the mapped window"
