#!/bin/sh
# Builds one libFuzzer target in build-fuzz (configured with `cmake --preset fuzz` when needed) and
# runs it for N seconds from a seed folder; found inputs accumulate in fuzz/corpus-<name>.
# Usage: fuzz/libfuzzer-run.sh TARGET SUBFOLDER SEED-FOLDER MAX-LEN [seconds]
set -eu
target=$1 subfolder=$2 seeds=$3 maxlen=$4 seconds=${5:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset fuzz)
fi
cmake --build "$build" -j2 --target "$target"
corpus="$root/fuzz/corpus-$subfolder"
mkdir -p "$corpus"
"$build/fuzz/$subfolder/$target" "$corpus" "$root/$seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
    -artifact_prefix="$root/fuzz/" -print_final_stats=1
