#!/usr/bin/env bash
# Speed and memory of the summary view (/i) over a folder of real MIDI files:
# one smfscan process for the whole folder, on every CPU it may use and on one
# (taskset -c 0), against one smfscan process per file, and against the npm
# package midi-file parsing the same files in one Node process.
#
#   bench/summary.sh        from anywhere in a checkout
#
# Builds smfscan in Release in build-bench/, installs midi-file with npm into
# a temporary folder, then runs RUNS rounds in which every contender runs
# once, in the same order; each ratio is taken within a round and the median
# of the rounds is shown, so drift of the machine's speed between rounds does
# not enter it. The files are those the walk of /i takes (it prints how many);
# every output goes to /dev/null. Memory: the peak resident set of /i on all
# CPUs and on one, less that of a process that only starts (smfscan
# --version), per thread.
#
# Environment:
#   RUNS=7          rounds
#   CORPUS=path     the folder (default ../shared/corpus beside the checkout)
#   SMFSCAN=path    time this binary instead of the one built here
#   JOBS=3          build jobs
#   KEEP=1          keep the temporary directory
set -euo pipefail

runs=${RUNS:-7}
jobs=${JOBS:-3}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
corpus=${CORPUS:-$root/../shared/corpus}
build="$root/build-bench"

say() { printf '%s\n' "$*"; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }
absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "$PWD" "$1" ;; esac; }

[ -d "$corpus" ] || die "no folder of MIDI files at $corpus (set CORPUS)"
command -v node > /dev/null 2>&1 || die "node is missing (Debian: apt-get install nodejs npm)"
command -v npm > /dev/null 2>&1 || die "npm is missing (Debian: apt-get install npm)"
command -v taskset > /dev/null 2>&1 || die "taskset is missing (Debian: util-linux)"

say "building smfscan and the bench tools (Release, $build) ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_BENCH=ON -DSMFSCAN_TESTS=OFF > /dev/null
cmake --build "$build" -j"$jobs" > /dev/null
smfscan=$(absolute "${SMFSCAN:-$build/smfscan}")
measure="$build/bench/measure"
corpus=$(cd "$corpus" && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/smfscan-summary-bench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    say "keeping $tmp"
else
    trap 'rm -rf "$tmp"' EXIT
fi
cd "$tmp"

say "installing midi-file with npm into $tmp/peer ..."
mkdir peer
(cd peer && npm init -y > /dev/null && npm install --no-audit --no-fund --silent midi-file > /dev/null)
peer_version=$(node -p "require('./peer/node_modules/midi-file/package.json').version")

# The files the walk takes: the same names, links to folders not followed,
# in the walk's bytewise order.
LC_ALL=C find "$corpus" -type f \( -iname '*.mid' -o -iname '*.midi' -o -iname '*.kar' -o -iname '*.rmi' \
    -o -iname '*.smf' \) -print0 | LC_ALL=C sort -z > files0
files=$(tr -cd '\0' < files0 | wc -c)
lines=$({ "$smfscan" /i "$corpus" || true; } | wc -l)
[ "$files" = "$lines" ] || die "the walk took $lines files, find $files"
bytes=$(xargs -0 -a files0 cat | wc -c)
cpus=$(nproc)
say "$files files ($bytes bytes) from $corpus; $cpus CPUs for this process; midi-file $peer_version"
node "$root/bench/summary_peer.mjs" peer files0

wall() { "$measure" null "$@" | cut -d' ' -f1; }
rss() { "$measure" null "$@" | cut -d' ' -f4; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > r_procs; : > r_one; : > r_peer
t_all=(); t_one=(); t_procs=(); t_peer=()
for round in $(seq "$runs"); do
    a=$(wall "$smfscan" /i "$corpus")
    o=$(wall taskset -c 0 "$smfscan" /i "$corpus")
    p=$(wall xargs -0 -n1 -a files0 "$smfscan")
    n=$(wall node "$root/bench/summary_peer.mjs" peer files0)
    t_all+=("$a"); t_one+=("$o"); t_procs+=("$p"); t_peer+=("$n")
    calc '%.3f\n' "$p / $a" >> r_procs
    calc '%.3f\n' "$p / $o" >> r_one
    calc '%.3f\n' "$n / $a" >> r_peer
    say "round $round: /i $a s, /i on one CPU $o s, a process per file $p s, midi-file $n s"
done
med() { printf '%s\n' "$@" | median; }
say ""
say "median of $runs rounds, $files files, $cpus CPUs:"
say "  smfscan /i, all CPUs:          $(med "${t_all[@]}") s"
say "  smfscan /i, one CPU:           $(med "${t_one[@]}") s"
say "  one smfscan process per file:  $(med "${t_procs[@]}") s"
say "  midi-file, one Node process:   $(med "${t_peer[@]}") s"
say "  a process per file / /i:         $(median < r_procs)x  (at least 10)"
say "  a process per file / /i on one:  $(median < r_one)x  (at least 3)"
say "  midi-file / /i:                  $(median < r_peer)x  (at least 10)"

start=$(rss "$smfscan" --version)
peak_all=$(rss "$smfscan" /i "$corpus")
peak_one=$(rss taskset -c 0 "$smfscan" /i "$corpus")
threads=$cpus
[ "$threads" -le "$files" ] || threads=$files
say ""
say "peak resident memory: a start $start KiB; /i on all CPUs $peak_all KiB ($threads threads), on one $peak_one KiB"
say "  above the start, per thread: $(calc '%.0f' "($peak_all - $start) / $threads") KiB on all CPUs, $((peak_one - start)) KiB on one (at most 4096)"
