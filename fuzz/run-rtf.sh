#!/bin/sh
# Runs the RTF reader fuzzer for N seconds (default 60) from the seed corpus of test files.
# Usage: fuzz/run-rtf.sh [seconds]   (builds build-fuzz with `cmake --preset fuzz` when needed)
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset fuzz)
fi
cmake --build "$build" -j2 --target fuzz_rtf_reader
corpus="$root/fuzz/corpus-rtf"
mkdir -p "$corpus"
# The seed corpus is every RTF test file; found inputs accumulate in the corpus folder.
"$build/fuzz/rtf/fuzz_rtf_reader" "$corpus" "$root/tests/data/rtf" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -artifact_prefix="$root/fuzz/" -print_final_stats=1
