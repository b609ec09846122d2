#!/usr/bin/env bash
# Builds the libFuzzer target, replays every seed and regression input through
# it, then fuzzes for a bounded time. Exits non-zero on any finding.
#
#   fuzz/run.sh SECONDS [JOBS]
#
# SECONDS  how long to fuzz (0: replay only)
# JOBS     parallel fuzzing processes (default 1)
#
# Environment:
#   SMFSCAN_FUZZ_BUILD    build directory        (default: <repo>/build-fuzz)
#   SMFSCAN_FUZZ_CORPUS   corpus the fuzzer grows (default: <build>/corpus);
#                         keep it outside the repository to carry it over
#   SMFSCAN_FUZZ_MAX_LEN  largest input the fuzzer makes (default 4096)
#   SMFSCAN_FUZZ_MIN_EXECS fuzz on in rounds of a minute while fewer
#                         executions were made, and fail if still fewer at the
#                         end (default 0)
#   SMFSCAN_FUZZ_MAX_SECONDS the most fuzzing time, all rounds together
#                         (default: three times SECONDS)
#   SMFSCAN_CORPUS_DIR    the shared corpus of real files, replayed and fuzzed
#                         from when present (default: <repo>/../shared/corpus)
#   SMFSCAN_WERROR        ON: compiler warnings are errors (default OFF)
#   CXX                   the compiler (default: clang++, else clang++-14)
set -euo pipefail

usage() {
    echo "usage: fuzz/run.sh SECONDS [JOBS]" >&2
    exit 2
}
[[ $# -ge 1 && $# -le 2 ]] || usage
seconds=$1
jobs=${2:-1}
[[ $seconds =~ ^[0-9]+$ && $jobs =~ ^[1-9][0-9]*$ ]] || usage

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SMFSCAN_FUZZ_BUILD:-$root/build-fuzz}
corpus=${SMFSCAN_FUZZ_CORPUS:-$build/corpus}
max_len=${SMFSCAN_FUZZ_MAX_LEN:-4096}
min_execs=${SMFSCAN_FUZZ_MIN_EXECS:-0}
shared_corpus=${SMFSCAN_CORPUS_DIR:-$root/../shared/corpus}
artifacts=$build/artifacts
seeds=$build/seeds
target=$build/fuzz/fuzz_listing

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Debian's clang package provides clang++; clang-14 alone only clang++-14.
if [[ -z ${CXX:-} ]]; then
    CXX=$(command -v clang++ || command -v clang++-14) || { echo "fuzz/run.sh: clang++ not found" >&2; exit 1; }
fi
echo "== building the fuzz target in $build with $CXX"
mkdir -p "$build"
CXX=$CXX cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSMFSCAN_FUZZ=ON -DSMFSCAN_TESTS=OFF -DSMFSCAN_WERROR="${SMFSCAN_WERROR:-OFF}" >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "${SMFSCAN_BUILD_JOBS:-4}" --target fuzz_listing seed_files

# The hand-written seeds: fuzz/seeds.hex, one file per "== name" block,
# written by the tool built from the one reader of its format (fuzz/seeds.h).
rm -rf "$seeds"
# Findings of an earlier run are kept aside, so that they neither fail this
# run nor get lost.
if [[ -n $(find "$artifacts" -type f 2>/dev/null) ]]; then
    rm -rf "$artifacts.previous" && mv "$artifacts" "$artifacts.previous"
fi
mkdir -p "$seeds" "$artifacts" "$corpus"
"$build/seed_files" "$root/fuzz/seeds.hex" "$seeds"

# Every input to replay: the regression inputs, the seeds, and the shared
# corpus, which lives outside the repository and is skipped when absent.
replay_dirs=("$root/fuzz/regressions" "$seeds")
if [[ -d $shared_corpus ]]; then
    replay_dirs+=("$shared_corpus")
else
    echo "== no shared corpus at $shared_corpus: replaying regressions and seeds only"
fi

inputs=$(find "${replay_dirs[@]}" -type f | wc -l)
echo "== replaying $inputs inputs"
replay_log=$build/replay.log
if ! find "${replay_dirs[@]}" -type f -print0 |
    xargs -0 -n 50 -P "$jobs" "$target" -timeout=60 -rss_limit_mb=2048 >"$replay_log" 2>&1; then
    grep -v -E '^(Running|Executed) ' "$replay_log" | tail -60
    echo "== replay FAILED (full log: $replay_log)"
    exit 1
fi
echo "== replay passed: $inputs inputs listed without a finding"

[[ $seconds -gt 0 ]] || exit 0

# Fuzzing goes in rounds: the first of SECONDS, then, while fewer than
# SMFSCAN_FUZZ_MIN_EXECS executions were made, rounds of a minute more, up
# to SMFSCAN_FUZZ_MAX_SECONDS in all (default: three times SECONDS). A
# machine that other jobs load makes fewer executions a second; it fuzzes
# longer instead of failing. Each round goes on from the corpus the last
# one grew.
max_seconds=${SMFSCAN_FUZZ_MAX_SECONDS:-$((3 * seconds))}
[[ $max_seconds =~ ^[0-9]+$ ]] || usage
execs=0
fuzzed=0
round_seconds=$seconds
while :; do
    echo "== fuzzing for ${round_seconds}s with $jobs job(s); corpus $corpus"
    rm -f "$build"/fuzz-*.log
    status=0
    (cd "$build" && "$target" -jobs="$jobs" -workers="$jobs" -max_total_time="$round_seconds" \
        -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/fuzz/smf.dict" -artifact_prefix="$artifacts/" \
        "$corpus" "${replay_dirs[@]}" >"$build/driver.log" 2>&1) || status=$?
    fuzzed=$((fuzzed + round_seconds))
    for log in "$build"/fuzz-*.log; do
        n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
        execs=$((execs + n))
        echo "-- $(basename "$log"): $(grep -E '^#[0-9]+' "$log" | tail -1)"
    done
    echo "== executions: $execs in ${fuzzed}s; corpus now $(find "$corpus" -type f | wc -l) inputs"
    # libFuzzer also keeps inputs that once ran slowly (slow-unit-*): on a
    # loaded machine a stalled process leaves those behind for inputs that
    # list in milliseconds. They are reported, not counted; a real timeout is.
    slow=$(find "$artifacts" -type f -name 'slow-unit-*' | wc -l)
    [[ $slow -eq 0 ]] || echo "== $slow slow unit(s) kept in $artifacts (not a finding; replay them to check)"
    findings=$(find "$artifacts" -type f ! -name 'slow-unit-*' | wc -l)
    if [[ $status -ne 0 || $findings -ne 0 ]]; then
        for log in "$build"/fuzz-*.log; do
            if grep -E 'ERROR|==[0-9]+==|smfscan fuzz:|Test unit written' "$log" > /dev/null; then tail -80 "$log"; fi
        done
        echo "== fuzzing FAILED (status $status, $findings finding(s) in $artifacts)"
        exit 1
    fi
    [[ $execs -lt $min_execs && $fuzzed -lt $max_seconds ]] || break
    round_seconds=$((max_seconds - fuzzed < 60 ? max_seconds - fuzzed : 60))
    echo "== $execs executions are fewer than $min_execs: fuzzing on"
done
if [[ $execs -lt $min_execs ]]; then
    echo "== fuzzing made only $execs executions in ${fuzzed}s, fewer than $min_execs"
    exit 1
fi
echo "== fuzzing passed"
