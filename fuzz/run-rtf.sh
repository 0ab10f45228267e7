#!/bin/sh
# Runs the RTF reader fuzzer for N seconds (default 60) from the seed corpus of test files.
# Usage: fuzz/run-rtf.sh [seconds]
# Every sanitizer finding stops the run (the preset builds with -fno-sanitize-recover=all) and its
# input lands in tests/data/rtf/fuzz/, where the malformed-input test of tst_rtf reads it.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/fuzz/build-target.sh" fuzz_rtf_reader
build="$root/build-fuzz"
corpus="$root/fuzz/corpus-rtf"
found="$root/tests/data/rtf/fuzz"
mkdir -p "$corpus" "$found"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# The seed corpus is every RTF test file; found inputs accumulate in the corpus folder.
"$build/fuzz/rtf/fuzz_rtf_reader" "$corpus" "$root/tests/data/rtf" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -artifact_prefix="$found/" -print_final_stats=1
