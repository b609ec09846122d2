#!/usr/bin/env bash
# Speed of the Python module (bench/python_bench.py says what it measures):
# builds the tool, the module and the bench tools in Release in
# build-bench-python/, writes the 30 MiB mix with make_big_smf, and runs the
# benchmark with Debian's python3 on the shared corpus.
#
#   bench/python.sh        from anywhere in a checkout
#
# Environment:
#   RUNS=7          rounds
#   CORPUS=path     the folder (default ../shared/corpus beside the checkout)
#   JOBS=3          build jobs
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=${CORPUS:-$root/../shared/corpus}
build=$root/build-bench-python
python=/usr/bin/python3

die() { printf 'bench: %s\n' "$*" >&2; exit 1; }
[ -d "$corpus" ] || die "no folder of MIDI files at $corpus (set CORPUS)"
[ -x "$python" ] || die "no $python (Debian: apt-get install python3)"
command -v taskset > /dev/null 2>&1 || die "taskset is missing (Debian: util-linux)"

echo "building smfscan, the module and the bench tools (Release, $build) ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_PYTHON=ON -DSMFSCAN_BENCH=ON \
    -DSMFSCAN_TESTS=OFF -DPython_EXECUTABLE="$python" > /dev/null
cmake --build "$build" -j"${JOBS:-3}" --target smfscan smfscan_python make_big_smf > /dev/null
mix=$build/mix.mid
[ -f "$mix" ] || "$build/bench/make_big_smf" 30 "$mix" mix > /dev/null

PYTHONPATH=$build/python "$python" "$root/bench/python_bench.py" --smfscan "$build/smfscan" \
    --corpus "$(cd "$corpus" && pwd)" --mix "$mix" --rounds "${RUNS:-7}"
