#!/bin/sh
# Runs the zip extraction fuzzer for N seconds (default 600) on a corpus seeded with the test archives.
# Usage: fuzz/run-archive.sh [seconds]
set -eu
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/fuzz/build-target.sh" fuzz_zip_extract
build="$root/build-fuzz"
corpus="$build/fuzz-corpus/archive"
mkdir -p "$corpus"
find "$root/tests/data/zip" -name '*.zip' -exec cp {} "$corpus/" \;
# Found inputs accumulate in the corpus folder; crashes are written to build-fuzz/.
exec "$build/fuzz/archive/fuzz_zip_extract" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$build/" -print_final_stats=1
