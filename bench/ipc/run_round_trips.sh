#!/bin/sh
# Greet round trips through the channel against the same page scripts answered
# without the application, and against the bare script-message floor, each
# run in its own X server. The benchmarks take turns, RUNS times (default
# 3), so that a busy machine weighs on all of them alike; the median of each
# is reported. Usage: run_round_trips.sh <build folder> [RUNS]
set -eu
build=${1:-build}
runs=${2:-3}
bench="$build/bench/ipc"

# The milliseconds of one run's result line: "... in 123.4 ms, ...". A run
# without one fails the whole: a median over fewer runs would hide it.
run_ms() {
  ms=$(bash "$(dirname "$0")/../../scripts/with-x-server.sh" "$@" 2>/dev/null | grep 'per second' | head -1 |
    sed 's/.* in \([0-9.]*\) ms.*/\1/')
  if [ -z "$ms" ]; then
    echo "run_round_trips.sh: $* gave no result" >&2
    exit 1
  fi
  echo "$ms"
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
# Two ratios of A over B: of the medians, and the median of each turn's ratio,
# which a machine's slow spells touch less.
ratios() {
  awk -v a="$(echo "$1" | median)" -v b="$(echo "$2" | median)" 'BEGIN { printf "%.2f (medians), ", a / b }'
  awk -v a="$1" -v b="$2" 'BEGIN { n = split(a, x, " "); split(b, y, " "); for (i = 1; i <= n; i++) print x[i] / y[i] }' |
    median | awk '{ printf "%.2f (turns)", $1 }'
}
# The target is for what the shell adds to the page scripts that every command
# goes through; against the bare message, which leaves those scripts out,
# the ratios are there to read, with no target.
echo "shell / page scripts: $(ratios "$shell" "$scripts"); target 1.20 or less"
echo "shell / bare: $(ratios "$shell" "$bare"); no target: the bare message has no page scripts"
echo "page scripts / bare: $(ratios "$scripts" "$bare")"
