#!/usr/bin/env bash
# Speed and memory of smfscan on large files, against midicsv (a MIDI-to-CSV
# converter in C) on the same input.
#
#   bench/run.sh            from anywhere in a checkout
#
# Builds smfscan and the input generator in Release in build-bench/, writes
# generated files of 1, 10 and 30 MiB to a temporary directory, and prints:
#   - smfscan against midicsv on the 30 MiB file, RUNS runs each, alternating,
#     and the median of the per-pair ratios midicsv time / smfscan time;
#   - smfscan's time per MiB at 1, 10 and 30 MiB (median of several runs), also
#     net of the start-up time of a run on a file with one empty track;
#   - peak resident memory at each size, from /usr/bin/time -v;
#   - instructions per input byte from callgrind on the 1 MiB file, and the
#     functions they are spent in;
#   - the size and SHA-256 of the 30 MiB listing, to compare the listing
#     before and after a change of the tool.
#   - the UTF-8 view (/u) against the plain listing on the 30 MiB file
#     (bench/utf8_view.sh).
# Missing Debian packages (midicsv, time, valgrind) are installed with apt-get.
#
# Environment: RUNS (default 5) timed runs per tool on the large file; JOBS
# (default 3) build jobs; KEEP=1 keeps the temporary directory.
set -euo pipefail

runs=${RUNS:-5}
jobs=${JOBS:-3}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"

say() { printf '%s\n' "$*"; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }

# --- tools ---------------------------------------------------------------

apt_updated=0
need_package() { # need_package COMMAND PACKAGE
    command -v "$1" > /dev/null 2>&1 && return 0
    [ "$(id -u)" = 0 ] || die "$1 is missing: install the Debian package $2"
    if [ "$apt_updated" = 0 ]; then
        say "installing $2 ..."
        DEBIAN_FRONTEND=noninteractive apt-get update -qq > /dev/null
        apt_updated=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2" > /dev/null
    command -v "$1" > /dev/null 2>&1 || die "installing $2 did not bring $1"
}
need_package midicsv midicsv
need_package /usr/bin/time time
need_package valgrind valgrind
need_package callgrind_annotate valgrind

say "building smfscan and make_big_smf (Release, $build) ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_BENCH=ON -DSMFSCAN_TESTS=OFF > /dev/null
cmake --build "$build" -j"$jobs" > /dev/null
smfscan="$build/smfscan"
make_big_smf="$build/bench/make_big_smf"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/smfscan-bench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    say "keeping $tmp"
else
    trap 'rm -rf "$tmp"' EXIT
fi

# --- helpers -------------------------------------------------------------

# Wall time of one run in seconds; the run's output goes to /dev/null.
wall() {
    local t0 t1
    t0=$(date +%s.%N)
    "$@" > /dev/null || { printf 'bench: failed: %s\n' "$*" >&2; return 1; }
    t1=$(date +%s.%N)
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
peak_kib() { # peak resident set of one run, in KiB
    /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
}
file_size() { stat -c %s "$1"; }

# --- inputs --------------------------------------------------------------

# Everything runs in the temporary directory on relative names, so the
# listing's "filename=" line, and with it the listing's checksum, does not
# depend on where the directory is.
cd "$tmp"
sizes=(1 10 30)
for mib in "${sizes[@]}"; do
    "$make_big_smf" "$mib" "big$mib.mid"
done
big=big30.mid
input_sha=$(sha256sum < "$big" | cut -c1-16)
big_bytes=$(file_size "$big")

# One untimed run of each, also checking that both accept the file.
"$smfscan" "$big" > listing.txt || die "smfscan failed on the large file"
midicsv "$big" > listing.csv || die "midicsv failed on the large file"
listing_bytes=$(file_size listing.txt)
csv_bytes=$(file_size listing.csv)
listing_sha=$(sha256sum < listing.txt | cut -c1-16)
rm -f listing.txt listing.csv

# --- smfscan against midicsv, alternating ----------------------------------

say ""
say "30 MiB file, $runs runs each, alternating (seconds):"
printf '  %-4s %10s %10s %8s\n' run smfscan midicsv ratio
ours=() theirs=() ratios=()
for ((i = 1; i <= runs; i++)); do
    a=$(wall "$smfscan" "$big")
    b=$(wall midicsv "$big")
    r=$(calc '%.2f' "$b / $a")
    ours+=("$a") theirs+=("$b") ratios+=("$r")
    printf '  %-4s %10.3f %10.3f %8s\n' "$i" "$a" "$b" "$r"
done
ratio=$(median "${ratios[@]}")
ours_30=$(median "${ours[@]}")
theirs_30=$(median "${theirs[@]}")
printf '  %-4s %10.3f %10.3f %8s\n' median "$ours_30" "$theirs_30" "$ratio"

# --- scaling and memory ----------------------------------------------------

# The fixed cost of a run (process start, dynamic linking) from a file with one
# empty track; it weighs on the 1 MiB figure, so the net figures leave it out.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\4\0\377\57\0' > empty.mid
ts=()
for ((i = 0; i < runs * 30; i++)); do ts+=("$(wall "$smfscan" empty.mid)"); done
startup=$(median "${ts[@]}")

declare -A per_mib net_mib rss bytes
for mib in "${sizes[@]}"; do
    f="big$mib.mid"
    bytes[$mib]=$(file_size "$f")
    if [ "$mib" = 30 ]; then
        t=$ours_30
    else
        # Small files take little time each: more runs keep the median steady.
        n=$((runs * 30 / mib))
        ts=()
        for ((i = 0; i < n; i++)); do ts+=("$(wall "$smfscan" "$f")"); done
        t=$(median "${ts[@]}")
    fi
    per_mib[$mib]=$(calc '%.2f' "$t * 1000 / (${bytes[$mib]} / 1048576)")
    net_mib[$mib]=$(calc '%.2f' "($t - $startup) * 1000 / (${bytes[$mib]} / 1048576)")
    rss[$mib]=$(peak_kib "$smfscan" "$f")
done
rss_midicsv=$(peak_kib midicsv "$big")
spread() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f", hi / lo }'; }
flat=$(spread "${per_mib[@]}")
flat_net=$(spread "${net_mib[@]}")

# --- instructions per byte ---------------------------------------------------

small=big1.mid
valgrind --tool=callgrind --callgrind-out-file="$tmp/callgrind.out" "$smfscan" "$small" \
    > /dev/null 2> "$tmp/callgrind.log" || die "callgrind run failed (KEEP=1 keeps its log)"
instructions=$(awk '/Collected :/ { print $NF }' "$tmp/callgrind.log")
per_byte=$(calc '%.1f' "$instructions / ${bytes[1]}")
say ""
say "callgrind, 1 MiB file: $instructions instructions; where they go (self):"
# Rows "count (share%)  file:function [object]", cut to the function's name.
callgrind_annotate --inclusive=no "$tmp/callgrind.out" 2> /dev/null > "$tmp/annotate.txt" || true
awk '/\([ 0-9.]+%\)/ && !/PROGRAM TOTALS/ && shown < 10 {
        line = $0
        match(line, /\([ 0-9.]+%\)/); share = substr(line, RSTART + 1, RLENGTH - 2); gsub(/ /, "", share)
        sub(/^ *[0-9,]+ +\([ 0-9.]+%\) +/, "", line); sub(/ \[[^]]*\]$/, "", line)
        sub(/^[^:]*:/, "", line); gsub(/smfscan::|\(anonymous namespace\)::/, "", line); sub(/\(.*$/, "", line)
        printf "  %14s %7s  %s\n", $1, share, line; shown++
    }' "$tmp/annotate.txt"

# --- summary -----------------------------------------------------------------

say ""
say "summary (smfscan $(git -C "$root" describe --always --dirty 2> /dev/null || echo '?'))"
say "  speed, 30 MiB ($big_bytes bytes, 16 tracks):"
printf '    %-38s %s\n' "smfscan median" "$(calc '%.3f s' "$ours_30")"
printf '    %-38s %s\n' "midicsv median" "$(calc '%.3f s' "$theirs_30")"
printf '    %-38s %s\n' "median ratio midicsv/smfscan" "${ratio}x   (target >= 6, aim 10)"
printf '    %-38s %s\n' "listing / CSV bytes" "$listing_bytes / $csv_bytes"
printf '    %-38s %s\n' "input / listing SHA-256 (first 16)" "$input_sha / $listing_sha"
say "  scaling and memory:"
printf '    %-8s %12s %12s %12s %14s\n' size bytes "ms per MiB" "net of start" "peak RSS KiB"
for mib in "${sizes[@]}"; do
    printf '    %-8s %12s %12s %12s %14s\n' "$mib MiB" "${bytes[$mib]}" "${per_mib[$mib]}" "${net_mib[$mib]}" "${rss[$mib]}"
done
printf '    %-38s %s\n' "start-up (one empty track)" "$(calc '%.1f ms' "$startup * 1000")"
printf '    %-38s %s\n' "time per MiB, slowest/fastest" "$flat, net of start-up $flat_net   (target <= 1.20)"
printf '    %-38s %s\n' "peak RSS, midicsv at 30 MiB" "$rss_midicsv KiB   (smfscan target < 4096 at every size)"
printf '    %-38s %s\n' "instructions per input byte (1 MiB)" "$per_byte"

. "$root/bench/utf8_view.sh"
