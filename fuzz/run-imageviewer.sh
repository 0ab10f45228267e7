#!/bin/sh
# Runs the picture decoder fuzzer for N seconds (default 60) from the seed corpus of test pictures.
# Usage: fuzz/run-imageviewer.sh [seconds]
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/fuzz/build-target.sh" fuzz_image_decoder
build="$root/build-fuzz"
corpus="$root/fuzz/corpus-images"
mkdir -p "$corpus"
"$build/fuzz/imageviewer/fuzz_image_decoder" "$corpus" "$root/tests/data/images/pngsuite" \
    "$root/tests/data/images/bmpsuite/g" "$root/tests/data/images/exif" "$root/tests/data/images/other" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$root/fuzz/" -print_final_stats=1
