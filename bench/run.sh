#!/usr/bin/env bash
# Speed and memory of smfscan on large generated files, against two other
# listers of MIDI files on the same input in the same run: midicsv (MIDI to
# CSV, Debian package midicsv) and mftext (MIDI to text, Debian package
# abcmidi), and against the copy limit of the listing itself.
#
#   bench/run.sh            from anywhere in a checkout
#
# Builds smfscan and the bench tools in Release in build-bench/, then, in a
# temporary directory:
#   1. for each kind of input (make_big_smf: mix, notes, sysex, meta, tracks,
#      mix16) a
#      file of SIZE MiB, and for each kind of output (/dev/null, a new file on
#      disk, a pipe drained by the measuring program), RUNS rounds in which
#      every contender runs once, in the same order: smfscan, the BASE binary if
#      one is given, smfscan /u (the UTF-8 view), midicsv, mftext, copy_out
#      (the listing's bytes written from memory: the time of its writes, 64 KiB
#      each, from the listing already in memory) and cat of the listing. Each ratio is taken within a round and the
#      median of the rounds is shown, so drift of the machine's speed between
#      rounds does not enter it;
#   2. smfscan's time per MiB on the mix at 10 MiB and BIG MiB: each round
#      lists the large file once and the small one as often as makes the same
#      bytes, and the ratio of the two is taken within the round;
#   3. the views against the plain listing: each view of VIEWS (/j and /s /b;
#      the views to come join that list) and the plain listing of the same
#      file, to /dev/null, on the mix and on mix16, every one once a round,
#      the plain listing first in odd rounds and last in even ones; and /j
#      through a pipe on the mix. The ratio view / plain is taken within the
#      round and the median of the rounds is shown;
#   4. peak resident memory of smfscan at every size (from wait4, the largest
#      over the runs);
#   5. callgrind's instructions per input byte for each kind at 1 MiB, and
#      where they go on the mix;
#   6. the SHA-256 of every listing made, in both time modes; with BASE given,
#      the BASE binary's listings are compared with them byte for byte.
# Times are whole processes: start-up, reading the input and writing the
# listing. Ratios carry over to other machines far better than the times.
#
# Environment:
#   RUNS=5          rounds per kind of input and output
#   SIZE=30         MiB of each input in the rounds
#   BIG=300         MiB of the large file of the time-per-MiB check
#   KINDS="mix notes sysex meta tracks mix16"   inputs to time
#   OUTPUTS="null file pipe"              outputs to time
#   VIEWS="/j;/s /b"  the views of section 3, separated by ";", each the
#                     switches before the file name (/i takes its one path
#                     as well)
#   SMFSCAN=path    time this binary instead of the one built here
#   BASE=path       also time and compare an earlier binary (e.g. a release)
#   JOBS=3          build jobs
#   KEEP=1          keep the temporary directory
# Missing Debian packages (midicsv, abcmidi, valgrind) are installed with
# apt-get when run as root; otherwise the script says which to install.
set -euo pipefail

runs=${RUNS:-5}
size=${SIZE:-30}
big=${BIG:-300}
jobs=${JOBS:-3}
read -r -a kinds <<< "${KINDS:-mix notes sysex meta tracks mix16}"
# The views that section 3 times against the plain listing. A later view
# (/v, /n, /i: each takes the file as its path) joins this default list.
IFS=';' read -r -a views <<< "${VIEWS:-/j;/s /b}"
read -r -a outputs <<< "${OUTPUTS:-null file pipe}"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"

say() { printf '%s\n' "$*"; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }

# --- tools ---------------------------------------------------------------

apt_updated=0
need_package() { # need_package COMMAND PACKAGE
    command -v "$1" > /dev/null 2>&1 && return 0
    [ "$(id -u)" = 0 ] || die "$1 is missing: install the Debian package $2 (apt-get install $2)"
    if [ "$apt_updated" = 0 ]; then
        say "installing $2 ..."
        DEBIAN_FRONTEND=noninteractive apt-get update -qq > /dev/null
        apt_updated=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2" > /dev/null
    command -v "$1" > /dev/null 2>&1 || die "installing $2 did not bring $1"
}
need_package midicsv midicsv
need_package mftext abcmidi
need_package valgrind valgrind
need_package callgrind_annotate valgrind

absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "$PWD" "$1" ;; esac; }

say "building smfscan and the bench tools (Release, $build) ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_BENCH=ON -DSMFSCAN_TESTS=OFF > /dev/null
cmake --build "$build" -j"$jobs" > /dev/null
smfscan=$(absolute "${SMFSCAN:-$build/smfscan}")
base=${BASE:+$(absolute "$BASE")}
make_big_smf="$build/bench/make_big_smf"
measure="$build/bench/measure"
copy_out="$build/bench/copy_out"
[ -x "$smfscan" ] || die "no binary at $smfscan"
[ -z "$base" ] || [ -x "$base" ] || die "no binary at $base"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/smfscan-bench.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    say "keeping $tmp"
else
    trap 'rm -rf "$tmp"' EXIT
fi
# Everything runs in the temporary directory on relative names, so the
# listing's "filename=" line, and with it the listing's checksum, does not
# depend on where the directory is.
cd "$tmp"

file_size() { stat -c %s "$1"; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
# The SHA-256 of a binary's listing of a file in one mode, first 16 digits.
listing_sha() { "$1" "$2" "$3" | sha256sum | cut -c1-16; }

# Listings compared with BASE's, and those that differ.
compared=0
differing=()
sums=() # "file mode sha" of every listing made
check_listings() { # check_listings FILE
    local mode ours theirs
    for mode in /d /t; do
        ours=$(listing_sha "$smfscan" "$mode" "$1")
        sums+=("$1 $mode $ours")
        if [ -n "$base" ]; then
            theirs=$(listing_sha "$base" "$mode" "$1")
            compared=$((compared + 1))
            [ "$ours" = "$theirs" ] || differing+=("$1 $mode")
        fi
    done
}

# --- 1. contenders by kind of input and output ------------------------------

# One line per run: kind output round contender wall rss status.
results="$tmp/results.txt"
: > "$results"
destination() { [ "$1" = file ] && echo "file:$tmp/out.txt" || echo "$1"; }

contenders=(smfscan)
[ -n "$base" ] && contenders+=(base)
contenders+=(utf8 midicsv mftext copy cat)
command_of() { # command_of CONTENDER INPUT OUTPUT
    case $1 in
    smfscan) echo "$smfscan $2" ;;
    base) echo "$base $2" ;;
    midicsv) echo "midicsv $2" ;;
    mftext) echo "mftext $2" ;;
    copy) echo "$copy_out listing.txt 64 $tmp/copy_time.txt" ;;
    cat) echo "cat listing.txt" ;;
    utf8) echo "$smfscan /u $2" ;;
    esac
}

declare -A input_bytes listing_bytes
for kind in "${kinds[@]}"; do
    f="$kind$size.mid"
    "$make_big_smf" "$size" "$f" "$kind" > /dev/null
    input_bytes[$kind]=$(file_size "$f")
    "$smfscan" "$f" > listing.txt || die "smfscan failed on $f"
    listing_bytes[$kind]=$(file_size listing.txt)
    check_listings "$f"
    for output in "${outputs[@]}"; do
        printf '%-7s to %-5s' "$kind" "$output"
        for ((round = 1; round <= runs; round++)); do
            for c in "${contenders[@]}"; do
                # shellcheck disable=SC2046 # the command is split on purpose
                read -r wall _ _ rss status _ < <("$measure" "$(destination "$output")" $(command_of "$c" "$f" "$output"))
                # The copy limit is copy_out's own time for the writing alone.
                [ "$c" = copy ] && wall=$(tail -n 1 "$tmp/copy_time.txt")
                echo "$kind $output $round $c $wall $rss $status" >> "$results"
            done
            printf '.'
        done
        printf '\n'
    done
    rm -f listing.txt out.txt "$f"
done

# --- 2. time per MiB at two sizes --------------------------------------------

# Each round lists the large file once and the 10 MiB file as many times as
# make the same number of bytes, so both sizes are timed over the same
# stretch of the machine's time; the ratio is taken within the round.
small_mix="mix10.mid"
big_mix="mix$big.mid"
"$make_big_smf" 10 "$small_mix" mix > /dev/null
"$make_big_smf" "$big" "$big_mix" mix > /dev/null
check_listings "$small_mix"
small_bytes=$(file_size "$small_mix")
big_bytes=$(file_size "$big_mix")
repeats=$(( (big + 9) / 10 ))
printf 'time per MiB, 10 and %s MiB' "$big"
for ((round = 1; round <= runs; round++)); do
    total=0
    for ((rep = 1; rep <= repeats; rep++)); do
        read -r wall _ _ rss status _ < <("$measure" null "$smfscan" "$small_mix")
        echo "rss10 null $round smfscan $wall $rss $status" >> "$results"
        total=$(calc '%.6f' "$total + $wall")
    done
    echo "scale null $round small $(calc '%.6f' "$total * 1000 / ($repeats * $small_bytes / 1048576)") 0 0" >> "$results"
    read -r wall _ _ rss status _ < <("$measure" null "$smfscan" "$big_mix")
    echo "rss$big null $round smfscan $wall $rss $status" >> "$results"
    echo "scale null $round big $(calc '%.6f' "$wall * 1000 / ($big_bytes / 1048576)") 0 0" >> "$results"
    printf '.'
done
printf '\n'
[ -n "$base" ] && check_listings "$big_mix"
rm -f "$big_mix"

# --- 3. the views against the plain listing ------------------------------------

# Each view and the plain listing of the same file run once a round, whole
# processes to /dev/null, on the mix and on mix16; the order flips every
# round, so that neither side always runs on a warmer machine. /j through a
# pipe (it writes about six times the plain listing's bytes) is timed on the
# mix in the same rounds. The ratios are taken within the round.
view_mixes=(mix mix16)
for m in "${view_mixes[@]}"; do "$make_big_smf" "$size" "views-$m.mid" "$m" > /dev/null; done
time_view() { # time_view MIX OUTPUT ROUND NAME SWITCHES...
    local m=$1 output=$2 round=$3 name=$4
    shift 4
    read -r wall _ _ rss status _ < <("$measure" "$output" "$smfscan" "$@" "views-$m.mid")
    echo "views-$m $output $round $name $wall $rss $status" >> "$results"
}
printf 'the views against the plain listing, %s MiB mix and mix16' "$size"
for ((round = 1; round <= runs; round++)); do
    for m in "${view_mixes[@]}"; do
        if ((round % 2 == 1)); then time_view "$m" null "$round" plain; fi
        for k in "${!views[@]}"; do
            # shellcheck disable=SC2086 # a view is one or more switches
            time_view "$m" null "$round" "view$k" ${views[$k]}
        done
        if ((round % 2 == 0)); then time_view "$m" null "$round" plain; fi
    done
    time_view mix pipe "$round" plain
    time_view mix pipe "$round" records /j
    printf '.'
done
printf '\n'
rm -f views-*.mid

# --- 5. instructions per byte, at 1 MiB ----------------------------------------

declare -A per_byte base_per_byte
instructions_per_byte() { # instructions_per_byte BINARY FILE OUT
    valgrind --tool=callgrind --callgrind-out-file="$3" "$1" "$2" > /dev/null 2> "$3.log" ||
        die "callgrind run failed (KEEP=1 keeps its log)"
    calc '%.1f' "$(awk '/Collected :/ { print $NF }' "$3.log") / $(file_size "$2")"
}
printf 'callgrind, 1 MiB of each kind'
for kind in "${kinds[@]}"; do
    f="${kind}1.mid"
    "$make_big_smf" 1 "$f" "$kind" > /dev/null
    check_listings "$f"
    read -r _ _ _ rss status _ < <("$measure" null "$smfscan" "$f")
    echo "rss1 null 1 smfscan 0 $rss $status" >> "$results"
    per_byte[$kind]=$(instructions_per_byte "$smfscan" "$f" "callgrind.$kind")
    [ -n "$base" ] && base_per_byte[$kind]=$(instructions_per_byte "$base" "$f" "callgrind-base.$kind")
    printf '.'
done
printf '\n'

# --- summary -------------------------------------------------------------------

# Median of the per-round ratio of two contenders, or of one contender's time.
# awk has no sort here (mawk), so a small insertion sort does it.
summarise() { # summarise KIND OUTPUT NUMERATOR DENOMINATOR (DENOMINATOR "-" for a time)
    awk -v k="$1" -v o="$2" -v a="$3" -v b="$4" '
        $1 == k && $2 == o { t[$4, $3] = $5; if ($3 > n) n = $3 }
        END {
            m = 0
            for (r = 1; r <= n; r++) {
                if (!((a, r) in t)) continue
                if (b == "-") v = t[a, r]
                else if (((b, r) in t) && t[b, r] > 0) v = t[a, r] / t[b, r]
                else continue
                for (i = m; i > 0 && x[i] > v; i--) x[i + 1] = x[i]
                x[i + 1] = v; m++
            }
            if (m == 0) { print "-"; exit }
            print (m % 2) ? x[(m + 1) / 2] : (x[m / 2] + x[m / 2 + 1]) / 2
        }' "$results"
}
peak_rss() { awk -v k="$1" '$1 == k && $4 == "smfscan" && $6 > p { p = $6 } END { print p + 0 }' "$results"; }
failures=$(awk '$7 != 0 { print $1, $2, $4, "exit", $7 }' "$results" | sort -u)
fmt_ratio() { [ "$1" = - ] && echo - || calc '%.2fx' "$1"; }

say ""
say "summary: smfscan $(git -C "$root" describe --always --dirty 2> /dev/null || echo '?')${base:+, base $base}"
say "machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(date -u +%Y-%m-%d)"
say "inputs of $size MiB, $runs rounds, medians of the per-round ratios (higher is better for"
say "midicsv/ and mftext/, lower for the copy and cat columns; copy = the listing written from memory)"
header=$(printf '  %-7s %-5s %9s %9s %9s %10s %10s' kind out "smfscan s" midicsv/ mftext/ "/copy" "/cat")
[ -n "$base" ] && header+=$(printf ' %10s' base/)
say "$header"
for kind in "${kinds[@]}"; do
    for output in "${outputs[@]}"; do
        row=$(printf '  %-7s %-5s %9.3f %9s %9s %10s %10s' "$kind" "$output" "$(summarise "$kind" "$output" smfscan -)" \
            "$(fmt_ratio "$(summarise "$kind" "$output" midicsv smfscan)")" \
            "$(fmt_ratio "$(summarise "$kind" "$output" mftext smfscan)")" \
            "$(fmt_ratio "$(summarise "$kind" "$output" smfscan copy)")" \
            "$(fmt_ratio "$(summarise "$kind" "$output" smfscan cat)")")
        [ -n "$base" ] && row+=$(printf ' %10s' "$(fmt_ratio "$(summarise "$kind" "$output" base smfscan)")")
        say "$row"
    done
done
say "  the UTF-8 view: median of the per-round ratios /u time / plain time (target <= 1.3):"
for kind in "${kinds[@]}"; do
    row=$(printf '    %-7s' "$kind")
    for output in "${outputs[@]}"; do
        row+=$(printf ' %s %s' "$output" "$(fmt_ratio "$(summarise "$kind" "$output" utf8 smfscan)")")
    done
    say "$row"
done
say "  the views: median of the per-round ratios view time / plain time, to /dev/null (/j: target <= 10):"
for k in "${!views[@]}"; do
    row=$(printf '    %-8s' "${views[$k]}")
    for m in "${view_mixes[@]}"; do
        row+=$(printf ' %s %s' "$m" "$(fmt_ratio "$(summarise "views-$m" null "view$k" plain)")")
    done
    say "$row"
done
say "    /j through a pipe, mix $(fmt_ratio "$(summarise views-mix pipe records plain)")"
say "  input / listing bytes:"
for kind in "${kinds[@]}"; do
    printf '    %-7s %10s / %11s\n' "$kind" "${input_bytes[$kind]}" "${listing_bytes[$kind]}"
done

ms_small=$(summarise scale null small -)
ms_big=$(summarise scale null big -)
say "  time per MiB on the mix, to /dev/null: 10 MiB $(calc '%.2f' "$ms_small") ms, $big MiB $(calc '%.2f' "$ms_big") ms;" \
    "10 MiB / $big MiB $(calc '%.2f' "$(summarise scale null small big)")   (target 0.83 to 1.20)"

rss_line="  peak RSS of smfscan, KiB (target < 4096): 1 MiB $(peak_rss rss1), 10 MiB $(peak_rss rss10)"
for kind in "${kinds[@]}"; do rss_line+=", $kind $size MiB $(peak_rss "$kind")"; done
say "$rss_line, $big MiB $(peak_rss "rss$big")"

line="  instructions per input byte, 1 MiB (target <= 50 on the mix):"
for kind in "${kinds[@]}"; do
    line+=" $kind ${per_byte[$kind]}"
    [ -n "$base" ] && line+=" (base ${base_per_byte[$kind]})"
    line+=","
done
say "${line%,}"
if [[ " ${kinds[*]} " == *" mix "* ]]; then
    say "  where they go on the mix (self, callgrind):"
    callgrind_annotate --inclusive=no callgrind.mix 2> /dev/null > annotate.txt || true
    # Rows "count (share%)  file:function [object]", cut to the function's name.
    awk '/\([ 0-9.]+%\)/ && !/PROGRAM TOTALS/ && shown < 12 {
            line = $0
            match(line, /\([ 0-9.]+%\)/); share = substr(line, RSTART + 1, RLENGTH - 2); gsub(/ /, "", share)
            sub(/^ *[0-9,]+ +\([ 0-9.]+%\) +/, "", line); sub(/ \[[^]]*\]$/, "", line)
            sub(/^[^:]*:/, "", line); gsub(/smfscan::|\(anonymous namespace\)::/, "", line); sub(/\(.*$/, "", line)
            printf "    %14s %7s  %s\n", $1, share, line; shown++
        }' annotate.txt
fi

say "  listings, SHA-256 (first 16 digits):"
for s in "${sums[@]}"; do say "    $s"; done
if [ -n "$base" ]; then
    if [ "${#differing[@]}" = 0 ]; then
        say "  all $compared listings identical to the base binary's"
    else
        say "  ${#differing[@]} of $compared listings DIFFER from the base binary's: ${differing[*]}"
    fi
fi
if [ -n "$failures" ]; then
    say "  runs that did not exit with status 0:"
    printf '    %s\n' "$failures"
fi
[ -z "$base" ] || [ "${#differing[@]}" = 0 ]
