#!/bin/sh
# Builds one fuzz target in build-fuzz/, configuring it (cmake --preset fuzz) the first time.
# Usage: fuzz/build-target.sh TARGET
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$root/build-fuzz/build.ninja" ] || (cd "$root" && cmake --preset fuzz)
cmake --build "$root/build-fuzz" -j2 --target "$1"
