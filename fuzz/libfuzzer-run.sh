#!/bin/sh
# Builds one libFuzzer target in build-fuzz (configured with `cmake --preset fuzz` when needed) and
# runs it for N seconds from a seed folder; found inputs accumulate in fuzz/corpus-<name>.
# Usage: fuzz/libfuzzer-run.sh TARGET SUBFOLDER SEED-FOLDER MAX-LEN [seconds]
set -eu
target=$1 subfolder=$2 seeds=$3 maxlen=$4 seconds=${5:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/fuzz/build-target.sh" "$target"
build="$root/build-fuzz"
corpus="$root/fuzz/corpus-$subfolder"
mkdir -p "$corpus"
"$build/fuzz/$subfolder/$target" "$corpus" "$root/$seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" \
    -artifact_prefix="$root/fuzz/" -print_final_stats=1
