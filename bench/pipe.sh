#!/usr/bin/env bash
# Memory and time of the views that read their input twice, on a large input
# that is no regular file: a file that bench/make_big_smf generates (the mix,
# BIG MiB) written by cat into a named pipe, listed with both musical-time
# columns (/s /b) and as records (/j). The first reading keeps what it reads,
# 64 MiB of it in memory and the rest in a temporary file in TMPDIR, for the
# second; so the peak resident memory stays near 64 MiB whatever the size
# (target: under 100 MiB), where the same listing of the file itself reads
# the file twice and holds nothing.
#
#   bench/pipe.sh           from anywhere in a checkout
#
# Builds smfscan and the bench tools in Release in build-bench/, then, in a
# temporary directory, runs RUNS rounds in which each view lists the file and
# the pipe once, one after the other (bench/measure: peak resident memory
# from wait4, output to /dev/null); the ratio of the times is taken within a
# round, and the median shown. The pipe's listings are checked against the
# file's, byte for byte but for the name line.
#
# Environment:
#   RUNS=3          rounds
#   BIG=300         MiB of the generated file
#   VIEWS="/s /b|/j"   the views, '|'-separated
#   SMFSCAN=path    measure this binary instead of the one built here
#   JOBS=3          build jobs
#   KEEP=1          keep the temporary directory
set -euo pipefail

runs=${RUNS:-3}
big=${BIG:-300}
jobs=${JOBS:-3}
IFS='|' read -r -a views <<< "${VIEWS:-/s /b|/j}"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"

say() { printf '%s\n' "$*"; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }
absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "$PWD" "$1" ;; esac; }

say "building smfscan and the bench tools (Release, $build) ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_BENCH=ON -DSMFSCAN_TESTS=OFF > /dev/null
cmake --build "$build" -j"$jobs" > /dev/null
smfscan=$(absolute "${SMFSCAN:-$build/smfscan}")
make_big_smf="$build/bench/make_big_smf"
measure="$build/bench/measure"
[ -x "$smfscan" ] || die "no binary at $smfscan"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/smfscan-pipe.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    say "keeping $tmp"
else
    trap 'rm -rf "$tmp"' EXIT
fi
cd "$tmp"
calc() { awk "BEGIN { printf \"$1\", $2 }"; }

"$make_big_smf" "$big" big.mid mix > /dev/null
mkfifo in.pipe
bytes=$(stat -c %s big.mid)

# One line per run: view round source wall rss status.
results="$tmp/results.txt"
: > "$results"
for view in "${views[@]}"; do
    # The listings: the pipe's as the file's, the name line apart.
    # shellcheck disable=SC2086 # the view's switches are split on purpose
    want=$("$smfscan" $view big.mid | tail -n +2 | sha256sum)
    cat big.mid > in.pipe &
    # shellcheck disable=SC2086
    got=$("$smfscan" $view in.pipe | tail -n +2 | sha256sum)
    wait
    [ "$want" = "$got" ] || die "$view: the pipe's listing differs from the file's"
    printf '%-6s' "$view"
    for ((round = 1; round <= runs; round++)); do
        # shellcheck disable=SC2086
        read -r wall _ _ rss status _ < <("$measure" null "$smfscan" $view big.mid)
        echo "${view// /} $round file $wall $rss $status" >> "$results"
        cat big.mid > in.pipe &
        # shellcheck disable=SC2086
        read -r wall _ _ rss status _ < <("$measure" null "$smfscan" $view in.pipe)
        wait
        echo "${view// /} $round pipe $wall $rss $status" >> "$results"
        printf '.'
    done
    printf '\n'
done

median_ratio() { # median_ratio VIEW: of the pipe's time over the file's, per round
    awk -v v="$1" '
        $1 == v { t[$3, $2] = $4; if ($2 > n) n = $2 }
        END {
            m = 0
            for (r = 1; r <= n; r++) {
                if (!(("file", r) in t) || t["file", r] <= 0) continue
                x[++m] = t["pipe", r] / t["file", r]
            }
            for (i = 2; i <= m; i++) for (j = i; j > 1 && x[j - 1] > x[j]; j--) { s = x[j]; x[j] = x[j - 1]; x[j - 1] = s }
            if (m == 0) print "-"; else print (m % 2) ? x[(m + 1) / 2] : (x[m / 2] + x[m / 2 + 1]) / 2
        }' "$results"
}
peak() { awk -v v="$1" -v s="$2" '$1 == v && $3 == s && $5 > p { p = $5 } END { print p + 0 }' "$results"; }
failures=$(awk '$6 != 0 { print $1, $3, "exit", $6 }' "$results" | sort -u)

say ""
say "summary: smfscan $(git -C "$root" describe --always --dirty 2> /dev/null || echo '?'), $big MiB of the mix ($bytes bytes), $runs rounds"
say "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(date -u +%Y-%m-%d)"
for view in "${views[@]}"; do
    v=${view// /}
    say "  $view: peak RSS through the pipe $(calc '%.1f' "$(peak "$v" pipe) / 1024") MiB (target < 100)," \
        "from the file $(calc '%.1f' "$(peak "$v" file) / 1024") MiB; time pipe / file $(calc '%.2f' "$(median_ratio "$v")")"
done
if [ -n "$failures" ]; then
    say "  runs that did not exit with status 0:"
    printf '    %s\n' "$failures"
    exit 1
fi
