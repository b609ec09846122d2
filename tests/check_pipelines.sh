#!/usr/bin/env bash
# Keeps the CI and test scripts free of pipelines whose reader may stop before
# its writer is done: grep -q, -m or -l, head and cmp stop reading once they
# know their answer, the writer is then killed by SIGPIPE writing the rest,
# and under `set -o pipefail` the line fails although the answer was yes (on
# a loaded machine, a third of the runs of one such line). Store the output
# and grep or compare the file instead.
#
#   tests/check_pipelines.sh ROOT          check ROOT's .ci/ and scripts, list
#                                          every such pipeline
#   tests/check_pipelines.sh --self-test   plant such pipelines, and safe ones,
#                                          in a scratch tree and check that
#                                          exactly the first are caught
set -u

# A pipe (not ||), then a reader that can stop early.
readers='(e|f)?grep([[:space:]]+-[^[:space:]|]*)*[[:space:]]+-[A-Za-z]*[qlm]|(e|f)?grep[^|]*--(quiet|silent|max-count|files-with-matches)|head([[:space:]]|$)|cmp([[:space:]]|$)'
pattern="(^|[^|])\|[[:space:]]*(LC_ALL=[^[:space:]]+[[:space:]]+)?($readers)"

# The scripts of a tree that CI and the tests run.
scripts() {
    local root=$1 f
    for f in "$root"/.ci/* "$root"/tests/*.sh "$root"/fuzz/*.sh "$root"/bench/*.sh; do
        # This script's own examples are no pipelines it runs.
        [ "$(basename "$f")" = check_pipelines.sh ] && continue
        [ -f "$f" ] && printf '%s\n' "$f"
    done
}

# Every pipeline of the files that ends in such a reader, as FILE:LINE: text.
# A line that ends in a pipe is read together with the next; comments are
# left out.
find_pipelines() {
    awk '
        FNR == 1 { held = "" }
        /^[[:space:]]*#/ { next }
        /[^|]\|[[:space:]]*\\?$/ { held = held $0 " "; next }
        { print FILENAME ":" FNR ": " held $0; held = "" }
    ' "$@" >"$scratch/lines"
    grep -E -- "$pattern" "$scratch/lines" || true
}

check() {
    local root=$1 files found
    mapfile -t files < <(scripts "$root")
    [ "${#files[@]}" -gt 0 ] || { echo "check_pipelines: no scripts under $root" >&2; return 2; }
    found=$(find_pipelines "${files[@]}")
    if [ -n "$found" ]; then
        printf '%s\n' "$found"
        echo "check_pipelines: the pipelines above end in a reader that may stop early; under pipefail they" \
            "fail now and then. Store the output and grep the file."
        return 1
    fi
    echo "check_pipelines: ${#files[@]} scripts, no pipeline that ends in a reader that stops early"
}

self_test() {
    local tree=$scratch/tree bad=0 line found
    mkdir -p "$tree/.ci" "$tree/tests"
    local -a caught=(
        'ctest -N | grep -q japanese || fail'
        'tr -s " " <f | grep -q "Café" || fail'
        'dpkg-query -W p | grep -q "ok installed"'
        'emcc --version | head -1'
        'make_listing | cmp -s - expected.txt'
        'list | LC_ALL=C grep -m1 x'
        'list | grep -n -q x'
        'list | grep --quiet x'
        'list | grep -l x'
    )
    local -a safe=(
        'grep -q x file.txt || fail'
        'grep -A2 -m1 "^Build" README.md | sed -n "s/^    //p"'
        'objdump -p exe | sed -n "s/DLL Name: //p" | sort'
        'a || grep -q x file'
        'list | grep -v -E "^(Running|Executed) " | tail -60'
        'find . -type f | wc -l'
        '# a comment: list | grep -q x'
    )
    printf '%s\n' "${caught[@]}" "${safe[@]}" >"$tree/.ci/run"
    # A pipeline split after its pipe.
    printf '%s\n' 'ctest -N |' '    grep -q japanese || fail' >"$tree/tests/split.sh"
    found=$(find_pipelines "$tree/.ci/run" "$tree/tests/split.sh")
    for line in "${caught[@]}"; do
        grep -qF -- "$line" <<<"$found" || { echo "self-test: not caught: $line"; bad=1; }
    done
    for line in "${safe[@]}"; do
        if grep -qF -- "$line" <<<"$found"; then echo "self-test: caught, yet safe: $line"; bad=1; fi
    done
    grep -q 'split.sh' <<<"$found" || { echo "self-test: not caught: a pipeline split after its pipe"; bad=1; }
    [ "$bad" -eq 0 ] && echo "check_pipelines: self-test passed (${#caught[@]} + 1 caught, ${#safe[@]} let through)"
    return "$bad"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
case ${1:-} in
--self-test) self_test ;;
"") echo "usage: tests/check_pipelines.sh ROOT | --self-test" >&2; exit 2 ;;
*) check "$1" ;;
esac
