#!/bin/sh
# Runs the calculator fuzzer (display text and keys) for N seconds (default 60).
# Usage: fuzz/run-calculator.sh [seconds]
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/fuzz/build-target.sh" fuzz_calculator
corpus="$root/fuzz/corpus-calculator"
mkdir -p "$corpus"
# Found inputs accumulate in the corpus folder.
exec "$root/build-fuzz/fuzz/calculator/fuzz_calculator" "$corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$root/fuzz/" -print_final_stats=1
