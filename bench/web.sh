#!/usr/bin/env bash
# The web build's figures for the README's speed section: the page's size,
# raw and gzipped, and the module's listing speed under Node against the
# native binary on the benchmark's mix (bench/web_speed.mjs).
#
#   bench/web.sh            from anywhere in a checkout
#
# Builds the native tool and make_big_smf in Release in build-bench/ and the
# module and the page in build-web/ (the README's command; emscripten and
# Node must be installed, see the README), then times both in the same
# rounds on a mix file of SIZE MiB in a temporary directory.
#
# Environment: SIZE=30 (MiB of the mix), RUNS=5 (rounds), JOBS=3 (build jobs),
# BASELINE: the smfscan.mjs of another build (copy one aside before a change),
# timed in the same rounds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
size=${SIZE:-30}
runs=${RUNS:-5}
jobs=${JOBS:-3}

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_BENCH=ON -DSMFSCAN_TESTS=OFF > /dev/null
cmake --build build-bench -j"$jobs" --target smfscan make_big_smf > /dev/null
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-web -j"$jobs" > /dev/null

page=build-web/web/smfscan.html
printf 'page: %s bytes, %s gzipped (gzip -9); module: %s bytes\n' \
    "$(stat -c %s "$page")" "$(gzip -9c "$page" | wc -c)" "$(stat -c %s build-web/web/smfscan.mjs)"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/smfscan-web-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
build-bench/bench/make_big_smf "$size" "$tmp/mix.mid" mix > /dev/null
node bench/web_speed.mjs build-web/web/smfscan.mjs build-bench/smfscan "$tmp/mix.mid" "$runs" ${BASELINE:+"$BASELINE"}
