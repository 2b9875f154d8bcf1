#!/bin/sh
# Greet round trips through the channel against the bare script-message floor,
# each run in its own X server. The benchmarks take turns, RUNS times (default
# 3), so that a busy machine weighs on all of them alike; the median of each
# is reported. Usage: run_round_trips.sh <build folder> [RUNS]
set -eu
build=${1:-build}
runs=${2:-3}
bench="$build/bench/ipc"

# The milliseconds of one run's result line: "... in 123.4 ms, ...".
run_ms() {
  bash "$(dirname "$0")/../../scripts/with-x-server.sh" "$@" 2>/dev/null | grep 'per second' | head -1 |
    sed 's/.* in \([0-9.]*\) ms.*/\1/'
}

median() {
  tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

shell='' scripts='' bare='' distinct=''
i=0
while [ "$i" -lt "$runs" ]; do
  shell="$shell $(run_ms "$bench/mervolt_bench_shell_round_trips")"
  scripts="$scripts $(run_ms "$bench/mervolt_bench_bare_round_trips" --page-scripts)"
  bare="$bare $(run_ms "$bench/mervolt_bench_bare_round_trips")"
  distinct="$distinct $(run_ms "$bench/mervolt_bench_bare_round_trips" --distinct-replies)"
  i=$((i + 1))
done

report() {
  m=$(echo "$2" | median)
  printf '%-34s median %7.1f ms (runs:%s)\n' "$1" "$m" "$2"
}
report "shell greet" "$shell"
report "page scripts, no application" "$scripts"
report "bare message" "$bare"
report "bare message, distinct replies" "$distinct"
awk -v s="$(echo "$shell" | median)" -v p="$(echo "$scripts" | median)" -v b="$(echo "$bare" | median)" 'BEGIN {
  printf "shell / bare: %.2f (target 1.20 or less)\n", s / b
  printf "shell / page scripts: %.2f, page scripts / bare: %.2f\n", s / p, p / b
}'
