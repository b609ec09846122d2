#!/usr/bin/env bash
# The pinned listings: the SHA-256 of every listing the suite can make, in
# tests/listings.sha256, so that a change to any byte of any listing shows in
# review as a change to that file.
#
#   tests/listings.sh make BINARY [OLD_BINARY]
#       Lists every input in every mode with BINARY, writes tests/listings.sha256
#       afresh and prints which listings changed against the file as it was.
#       With OLD_BINARY (the tool before the change), each changed listing is
#       made with both and its first differing line is shown.
#   tests/listings.sh check BINARY SET...
#       Lists the inputs of the SETs (repository: the demo, the fuzz seeds, the
#       regression inputs and the table fixtures; corpus: the shared corpus)
#       and compares with the pinned digests. Exits 1 on any difference, 77
#       (skipped) when the corpus is asked for and absent. Each listing that
#       differs is named with its set, path and mode, its status before and
#       now, and its line count and last line now; with REFERENCE=OLD_BINARY
#       in the environment (a binary whose listings are the pinned ones, such
#       as a build of the commit before), its first differing line too, with
#       its number, as BINARY and OLD_BINARY list it.
#
# Inputs, by set; each is listed from the set's folder with its path relative
# to it as the argument, so the first line of a listing is "filename=" and
# that path:
#   corpus       every file of the shared corpus ($SMFSCAN_CORPUS_DIR, else
#                ../shared/corpus beside the checkout)
#   demo         examples/demo.mid
#   seeds        every seed of fuzz/seeds.hex, as a file named after it
#                (written by seed_files: $SMFSCAN_SEED_FILES, else the one
#                beside BINARY)
#   regressions  every file of fuzz/regressions/
#   fixtures     every file of tests/fixtures/ (written by tests/make_fixtures.py)
# Modes: /d, /t, /u, /t /u, and the musical-time columns /s /b and
# /t /s /b /u. A line of the file holds, tab-separated, the set, the path,
# the mode, the exit status and the digest of standard output; the lines are
# sorted bytewise.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pins=$root/tests/listings.sha256
# ctest passes the configured corpus as SMFSCAN_CORPUS_DEFAULT; the variable
# of the environment comes first, as for the other corpus tests.
corpus=${SMFSCAN_CORPUS_DIR:-${SMFSCAN_CORPUS_DEFAULT:-$root/../shared/corpus}}
jobs=${SMFSCAN_LISTING_JOBS:-$(nproc 2>/dev/null || echo 2)}
modes=("/d" "/t" "/u" "/t /u" "/s /b" "/t /s /b /u")
export LC_ALL=C

usage() {
    sed -n '/^#   tests/,/^#       corpus/p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s/%s\n' "$PWD" "$1" ;; esac; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The folder of a set, the seeds written out first.
set_dir() {
    case $1 in
    corpus) printf '%s\n' "$corpus" ;;
    demo) printf '%s\n' "$root/examples" ;;
    regressions) printf '%s\n' "$root/fuzz/regressions" ;;
    fixtures) printf '%s\n' "$root/tests/fixtures" ;;
    seeds)
        if [ ! -d "$tmp/seeds" ]; then
            local tool
            tool=${SMFSCAN_SEED_FILES:-$(dirname "$binary")/seed_files}
            [ -x "$tool" ] || { echo "listings: no $tool (build the target seed_files, or set SMFSCAN_SEED_FILES)" >&2; exit 1; }
            "$tool" "$root/fuzz/seeds.hex" "$tmp/seeds"
        fi
        printf '%s\n' "$tmp/seeds"
        ;;
    esac
}

# The paths of a set's inputs, relative to its folder, NUL-terminated.
set_inputs() {
    case $1 in
    demo) printf 'demo.mid\0' ;;
    *) (cd "$(set_dir "$1")" && find . -type f -print0 | sed -z 's|^\./||') ;;
    esac
}

# The pinned lines of one set: every input in every mode, made by `bin`.
# Runs side by side in batches; each batch lists its inputs from the folder.
digest_set() { # digest_set SET BINARY
    local set=$1 bin=$2 dir
    dir=$(set_dir "$set")
    set_inputs "$set" | (cd "$dir" && xargs -0 -r -n 8 -P "$jobs" bash -c '
        set -u
        set=$1 bin=$2 scratch=$3
        shift 3
        out=$(mktemp "$scratch/listing.XXXXXX")
        for path in "$@"; do
            for mode in "/d" "/t" "/u" "/t /u" "/s /b" "/t /s /b /u"; do
                status=0
                # shellcheck disable=SC2086 # the mode is one to four switches
                "$bin" $mode "$path" >"$out" 2>/dev/null </dev/null || status=$?
                digest=$(sha256sum <"$out")
                printf "%s\t%s\t%s\t%s\t%s\n" "$set" "$path" "$mode" "$status" "${digest%% *}"
            done
        done
        rm -f "$out"
    ' _ "$set" "$bin" "$tmp")
}

# The pinned lines of the sets, sorted.
digest_sets() { # digest_sets BINARY SET...
    local bin=$1 set
    shift
    for set in "$@"; do digest_set "$set" "$bin"; done | sort
}

# The pinned lines of these sets only.
pinned_lines() { # pinned_lines SET...
    local pattern
    pattern=$(printf '^%s\t|' "$@")
    grep -E "${pattern%|}" "$pins" || true
}

# The listing of one pinned line's input and mode, by `bin`.
listing_of() { # listing_of BINARY SET PATH MODE
    local bin=$1 set=$2 path=$3 mode=$4
    # shellcheck disable=SC2086
    (cd "$(set_dir "$set")" && "$bin" $mode "$path" 2>/dev/null </dev/null) || true
}

# The first line where two listings differ, with its number, as each shows it.
first_difference() { # first_difference OLD_LISTING NEW_LISTING
    local where line
    where=$(cmp "$1" "$2" 2>&1 || true)
    line=$(sed -n 's/.* line \([0-9]*\)$/\1/p' <<<"$where")
    if [[ $where == *"EOF on $2"* ]]; then
        # The new listing is the old one cut short.
        line=$(sed -n 's/.* after byte [0-9]*, line \([0-9]*\)$/\1/p' <<<"$where")
        printf '    now ends after line %s; was: %s\n' "$line" "$(sed -n "$((line + 1))p" "$1")"
    elif [[ $where == *"EOF on $1"* ]]; then
        line=$(sed -n 's/.* after byte [0-9]*, line \([0-9]*\)$/\1/p' <<<"$where")
        printf '    was ended after line %s; now: %s\n' "$line" "$(sed -n "$((line + 1))p" "$2")"
    elif [ -n "$line" ]; then
        printf '    line %s was: %s\n' "$line" "$(sed -n "${line}p" "$1")"
        printf '    line %s now: %s\n' "$line" "$(sed -n "${line}p" "$2")"
    else
        printf '    %s\n' "${where:-the same listing now: only the status differs}"
    fi
}

# What differs between two sorted pin files, one line per listing; for a
# listing that changed, its first differing line when OLD_BINARY is given,
# else its line count and last line now.
report_changes() { # report_changes OLD NEW [OLD_BINARY]
    local old=$1 new=$2 old_bin=${3:-}
    local set path mode status digest
    join -t $'\t' -a 1 -a 2 -e - -o '0,1.2,2.2' \
        <(awk -F '\t' '{print $1 "\037" $2 "\037" $3 "\t" $4 " " $5}' "$old" | sort) \
        <(awk -F '\t' '{print $1 "\037" $2 "\037" $3 "\t" $4 " " $5}' "$new" | sort) |
        while IFS=$'\t' read -r key before after; do
            [ "$before" = "$after" ] && continue
            IFS=$'\037' read -r set path mode <<<"$key"
            # "-": no such line in that file.
            if [ "$before" = - ]; then
                printf 'new      %s %s %s: status %s\n' "$set" "$path" "$mode" "${after%% *}"
            elif [ "$after" = - ]; then
                printf 'gone     %s %s %s\n' "$set" "$path" "$mode"
            else
                printf 'changed  %s %s %s: status %s -> %s\n' "$set" "$path" "$mode" "${before%% *}" "${after%% *}"
                listing_of "$binary" "$set" "$path" "$mode" >"$tmp/new.txt"
                if [ -n "$old_bin" ]; then
                    listing_of "$old_bin" "$set" "$path" "$mode" >"$tmp/old.txt"
                    first_difference "$tmp/old.txt" "$tmp/new.txt"
                else
                    printf '    now %s lines, the last: %s\n' "$(wc -l <"$tmp/new.txt" | tr -d ' ')" \
                        "$(tail -n 1 "$tmp/new.txt")"
                fi
            fi
        done
}

[ $# -ge 2 ] || usage
command=$1
binary=$(absolute "$2")
shift 2
[ -x "$binary" ] || { echo "listings: $binary is not a program" >&2; exit 2; }

case $command in
make)
    [ $# -le 1 ] || usage
    old_binary=""
    [ $# -eq 1 ] && old_binary=$(absolute "$1")
    [ -d "$corpus" ] || { echo "listings: no corpus at $corpus: the pins of the corpus can't be made" >&2; exit 1; }
    digest_sets "$binary" corpus demo fixtures regressions seeds >"$tmp/new"
    [ -f "$pins" ] || : >"$pins"
    report_changes "$pins" "$tmp/new" "$old_binary" | tee "$tmp/report"
    cp "$tmp/new" "$pins"
    echo "listings: $(wc -l <"$tmp/new") listings pinned, $(wc -l <"$tmp/report" | tr -d ' ') lines of changes above"
    ;;
check)
    [ $# -ge 1 ] || usage
    sets=()
    for s in "$@"; do
        case $s in
        repository) sets+=(demo fixtures regressions seeds) ;;
        corpus)
            if [ ! -d "$corpus" ]; then
                echo "listings: skipped: no corpus at $corpus (set SMFSCAN_CORPUS_DIR)"
                exit 77
            fi
            sets+=(corpus)
            ;;
        *) usage ;;
        esac
    done
    [ -s "$pins" ] || { echo "listings: $pins is missing or empty" >&2; exit 1; }
    pinned_lines "${sets[@]}" >"$tmp/pinned"
    digest_sets "$binary" "${sets[@]}" >"$tmp/now"
    if cmp -s "$tmp/pinned" "$tmp/now"; then
        echo "listings: all $(wc -l <"$tmp/now") listings of ${sets[*]} are as pinned"
        exit 0
    fi
    reference=""
    if [ -n "${REFERENCE:-}" ]; then
        reference=$(absolute "$REFERENCE")
        [ -x "$reference" ] || { echo "listings: REFERENCE=$REFERENCE is not a program" >&2; exit 2; }
    fi
    report_changes "$tmp/pinned" "$tmp/now" "$reference"
    [ -n "$reference" ] ||
        echo "listings: REFERENCE=OLD_BINARY (a build whose listings are the pinned ones) shows each one's first differing line."
    echo "listings: the listings above differ from tests/listings.sha256. If an issue asked for the change," \
        "run tests/listings.sh make BUILD/smfscan OLD_BINARY to see each one and pin them anew."
    exit 1
    ;;
*) usage ;;
esac
