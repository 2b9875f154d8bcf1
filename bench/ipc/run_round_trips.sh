#!/bin/sh
# Greet round trips through the channel against the bare script-message floor,
# each in its own X server. Usage: run_round_trips.sh <build folder>
set -eu
build=${1:-build}
shell_output=$(xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/ipc/mervolt_bench_shell_round_trips" 2>/dev/null)
shell_line=$(scripts_line=$(xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/ipc/mervolt_bench_bare_round_trips" --page-scripts 2>/dev/null | grep 'per second')
echo "$shell_output" | grep 'per second')
bare_line=$(xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/ipc/mervolt_bench_bare_round_trips" 2>/dev/null | grep 'per second')
distinct_line=$(xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/ipc/mervolt_bench_bare_round_trips" --distinct-replies 2>/dev/null | grep 'per second')
scripts_line=$(xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/ipc/mervolt_bench_bare_round_trips" --page-scripts 2>/dev/null | grep 'per second')
echo "$shell_output"
echo "$bare_line"
echo "$distinct_line"
echo "$scripts_line"
shell_ms=$(echo "$shell_line" | sed 's/.* in \([0-9.]*\) ms.*/\1/')
bare_ms=$(echo "$bare_line" | sed 's/.* in \([0-9.]*\) ms.*/\1/')
awk -v s="$shell_ms" -v b="$bare_ms" 'BEGIN { printf "time per round trip, shell / bare: %.2f (target 1.20 or less)\n", s / b }'
