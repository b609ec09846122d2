#!/usr/bin/env bash
# CI stage for Windows, on Debian: cross-builds smfscan.exe with MinGW-w64,
# runs the whole test suite under Wine, compares the Windows listing of every
# corpus file and of the demo, in both time modes, with the Linux listing
# (each LF written as CR LF, the exit status the same), and checks the zip.
#
# Usage, from anywhere: .ci/windows.sh [JOBS]
# Installs what it lacks (as root, or through sudo). The Linux listings come
# from build/smfscan, which the earlier stages build (it is built if absent).
# The corpus is $SMFSCAN_CORPUS_DIR, else ../shared/corpus beside the clone.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
stage_start=$SECONDS

fail() { echo "windows: FAIL: $*" >&2; exit 1; }
note() { echo "windows: $*"; }
. .ci/packages.sh

# --- toolchain and Wine -------------------------------------------------------
# locales: the ja_JP definitions for the tests run as on a Japanese system.
install_missing "windows:" cmake make g++ libgtest-dev g++-mingw-w64-x86-64-posix mingw-w64 wine64 locales groff-base
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
[ -x "$wine" ] || fail "no wine64 (Debian installs it in /usr/lib/wine)"

# --- cross-build ----------------------------------------------------------------
build=build-win
note "cross-building in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DSMFSCAN_WERROR=ON
cmake --build "$build" -j"$jobs"
exe=$build/smfscan.exe
export WINEDEBUG=-all WINEPREFIX=$PWD/$build/wineprefix
end_wine() { "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; }
trap end_wine EXIT

# Static: nothing but DLLs that every Windows has.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
for dll in $dlls; do
    case $dll in
        kernel32.dll | msvcrt.dll) ;;
        *) fail "smfscan.exe needs $dll (it needs: $dlls)" ;;
    esac
done
note "smfscan.exe needs only: $dlls"

# --- the test suite under Wine ------------------------------------------------
t=$SECONDS
# The list is stored and grepped: grep -q reading a pipe stops at its match,
# and under pipefail the writer, killed by SIGPIPE, fails the line.
ctest --test-dir "$build" -N >"$build/ctest_tests.txt" || fail "ctest -N: the tests could not be listed"
grep -q 'windows\.japanese_code_page' "$build/ctest_tests.txt" ||
    fail "no windows.japanese_code_page test (was the ja_JP locale made? see the configure log)"
# Under load, Wine now and then fails to start a test program at all (seen
# here once in CI: a test "failed" in 0.02 s with no output, and passed in
# every other run). A test that fails is run once more, alone, and named with
# both outcomes; one that fails twice fails the stage. Every retry is counted
# and the count closes the stage, so a real flake cannot hide.
retried_tests=0
if ! ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs"; then
    failed_log=$build/Testing/Temporary/LastTestsFailed.log
    [ -s "$failed_log" ] || fail "ctest failed, and named no failed test"
    first=$(sed 's/^[0-9]*://' "$failed_log")
    note "running once more, alone, the tests that failed: $(echo $first)"
    # ctest rewrites the list of failed tests only when some fail again.
    again=""
    ctest --test-dir "$build" --rerun-failed --output-on-failure || again=$(sed 's/^[0-9]*://' "$failed_log")
    failed_twice=0
    while IFS= read -r name; do
        retried_tests=$((retried_tests + 1))
        if grep -qxF -- "$name" <<<"$again"; then
            note "retried test $name: failed, then failed"
            failed_twice=$((failed_twice + 1))
        else
            note "retried test $name: failed, then passed"
        fi
    done <<<"$first"
    [ "$failed_twice" -eq 0 ] || fail "$failed_twice test(s) failed twice under Wine"
fi
note "tests under Wine: $((SECONDS - t)) s, $retried_tests retried"

# --- Windows listings against the Linux ones ------------------------------------
t=$SECONDS
linux=build/smfscan
if [ ! -x "$linux" ]; then
    cmake -S . -B build && cmake --build build -j"$jobs" --target smfscan
fi
corpus=${SMFSCAN_CORPUS_DIR:-../shared/corpus}
files=()
if [ -d "$corpus" ]; then
    while IFS= read -r -d '' f; do files+=("$(realpath --relative-to=. "$f")"); done < <(find "$corpus" -type f -print0 | sort -z)
else
    note "no corpus at $corpus: the demo alone is compared"
fi
files+=(examples/demo.mid)

# Every run goes through one of a few cmd batch files, run side by side: a
# Wine process costs far more to start than a listing takes. Both systems get
# the same relative names, so the name lines match.
work=$build/listings
rm -rf "$work"
mkdir -p "$work"
winpath() { local p; p=$(realpath "$1"); printf 'Z:%s' "${p//\//\\}"; }
win_exe=$(winpath "$exe")
win_work=$(winpath "$work")
batches=$((jobs < 8 ? jobs : 8))
for ((b = 0; b < batches; b++)); do
    printf '@echo off\r\ncd /d "%s"\r\n' "$(winpath .)" >"$work/list-$b.bat"
done
# A batch file is read in the OEM code page: names must be ASCII (the corpus's
# are), and a double quote cannot be quoted.
odd=$(printf '%s\n' "${files[@]}" | LC_ALL=C grep -n '[^ -~]\|"' || true)
[ -z "$odd" ] || fail "names a batch file cannot carry: $odd"
n=0
for f in "${files[@]}"; do
    arg=${f//%/%%}
    for mode in d t; do
        printf '"%s" /%s "%s" >"%s\\%d.%s" 2>"%s\\%d.%s.err"\r\n>>"%s\\status-%d.txt" echo %d %s %%ERRORLEVEL%%\r\n' \
            "$win_exe" "$mode" "$arg" "$win_work" "$n" "$mode" "$win_work" "$n" "$mode" "$win_work" \
            $((n % batches)) "$n" "$mode" >>"$work/list-$((n % batches)).bat"
    done
    printf '%s\n' "$f" >>"$work/files.txt"
    n=$((n + 1))
done
# The statuses are in the status files; a batch's own status would be that of
# its last listing (echo leaves ERRORLEVEL alone), so each ends with 0 and a
# failing batch means Wine or cmd failed.
for ((b = 0; b < batches; b++)); do
    printf 'exit /b 0\r\n' >>"$work/list-$b.bat"
done
pids=()
for ((b = 0; b < batches; b++)); do
    "$wine" cmd /c "$(winpath "$work/list-$b.bat")" </dev/null >"$work/cmd-$b.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a Wine batch of listings failed (see $work/cmd-*.log)"; done
note "Windows listings: $n files x 2 modes in $((SECONDS - t)) s ($batches batches)"

# One perl process lists every file on Linux and compares: the Windows bytes
# must be the Linux bytes with CR before each LF, the statuses equal, nothing
# on standard error.
perl -e '
    use strict; use warnings;
    my ($linux, $work, $wine, $exe) = @ARGV;
    my %status;
    for my $s (glob "$work/status-*.txt") {
        open my $fh, "<", $s or die "$s: $!";
        while (<$fh>) { s/\r?\n\z//; my ($n, $m, $code) = split / /; $status{"$n.$m"} = $code; }
    }
    open my $list, "<", "$work/files.txt" or die "files.txt: $!";
    chomp(my @files = <$list>);
    my ($diffs, $bytes, $retries) = (0, 0, 0);
    for my $n (0 .. $#files) {
        for my $m ("d", "t") {
            open my $lin, "-|", $linux, "/$m", $files[$n] or die "$linux: $!";
            binmode $lin;
            my $expected = do { local $/; <$lin> } // "";
            close $lin;
            my $linux_status = $? >> 8;
            $expected =~ s/\n/\r\n/g;
            my $out = "$work/$n.$m";
            open my $win, "<:raw", $out or die "$out: $!";
            my $got = do { local $/; <$win> } // "";
            close $win;
            $bytes += length $got;
            my $err = -s "$out.err";
            my $win_status = $status{"$n.$m"} // "none";
            # What a Windows run gave, against the Linux listing.
            my $outcome = sub {
                my ($got, $status, $err) = @_;
                return sprintf "status %s, %s%s", $status, $got eq $expected ? "same listing" : "listing differs",
                    $err ? ", standard error written" : "";
            };
            if ($got ne $expected || $win_status ne $linux_status || $err) {
                # Under load, Wine now and then fails to start a program from a
                # batch (status 9009, "not recognized", seen once in CI): such
                # a listing is made once more, on its own, before it counts;
                # both outcomes are printed and the retry is counted.
                my $first = $outcome->($got, $win_status, $err);
                system("$wine \"$exe\" /$m \"$files[$n]\" >\"$out\" 2>\"$out.err\" </dev/null");
                $win_status = $? >> 8;
                open my $win2, "<:raw", $out or die "$out: $!";
                $got = do { local $/; <$win2> } // "";
                close $win2;
                $err = -s "$out.err";
                $retries++;
                printf "windows: retried listing /%s %s: %s, then %s\n", $m, $files[$n], $first,
                    $outcome->($got, $win_status, $err);
            }
            if ($got ne $expected || $win_status ne $linux_status || $err) {
                $diffs++;
                printf "DIFF /%s %s: status %s on Windows, %s on Linux; %s%s\n", $m, $files[$n],
                    $win_status, $linux_status, $got eq $expected ? "same listing" : "listings differ",
                    $err ? ", standard error written" : "";
            } else {
                unlink $out, "$out.err";
            }
        }
    }
    printf "windows: compared %d listings (%d files x 2 modes), %d bytes on Windows; %d differences, %d retried\n",
        2 * @files, scalar @files, $bytes, $diffs, $retries;
    open my $count, ">", "$work/retries.txt" or die "retries.txt: $!";
    print $count "$retries\n";
    close $count;
    exit($diffs ? 1 : 0);
' "$linux" "$work" "$wine" "$exe" || fail "Windows and Linux listings differ (kept in $work)"
retried_listings=$(cat "$work/retries.txt")
rm -rf "$work"

# --- the zip --------------------------------------------------------------------
t=$SECONDS
version=$(sed -n 's/^project(smfscan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=smfscan-$version-win64.zip
rm -f "$build"/smfscan-*-win64.zip
(cd "$build" && cpack -G ZIP) >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log" >&2; fail "cpack -G ZIP"; }
[ -f "$build/$zip" ] || fail "cpack made no $zip: $(ls "$build"/*.zip 2>/dev/null)"
unpacked=$build/unpacked
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "../$zip")
top=$unpacked/smfscan-$version-win64
for f in smfscan.exe README.md LICENSE smfscan.txt; do
    [ -s "$top/$f" ] || fail "$zip: no $f in smfscan-$version-win64/"
done
cmp -s README.md "$top/README.md" || fail "$zip: README.md differs from the repository's"
cmp -s LICENSE "$top/LICENSE" || fail "$zip: LICENSE differs from the repository's"
grep -q $'^SYNOPSIS\r$' "$top/smfscan.txt" || fail "$zip: smfscan.txt is not the manual page as text"
# Every character of the page kept, in UTF-8: its example of a Latin-1 name.
iconv -f UTF-8 -t UTF-8 "$top/smfscan.txt" >/dev/null 2>&1 || fail "$zip: smfscan.txt is not UTF-8"
tr -s ' \r\n' ' ' <"$top/smfscan.txt" >"$unpacked/smfscan.words.txt"
grep -q 'Latin-1 Café shows as' "$unpacked/smfscan.words.txt" || fail "$zip: smfscan.txt lost the é of Café"
status=0
"$wine" "$top/smfscan.exe" examples/demo.mid >"$unpacked/demo.txt" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || fail "the zip's smfscan.exe examples/demo.mid: status $status"
"$linux" examples/demo.mid >"$unpacked/demo.linux.txt"
perl -pe 's/\n/\r\n/' "$unpacked/demo.linux.txt" >"$unpacked/demo.linux.crlf.txt"
cmp -s "$unpacked/demo.linux.crlf.txt" "$unpacked/demo.txt" ||
    fail "the zip's smfscan.exe lists examples/demo.mid otherwise than Linux does"
note "$zip: smfscan.exe, README.md, LICENSE, smfscan.txt; its smfscan.exe lists the demo as Linux does ($((SECONDS - t)) s)"
rm -rf "$unpacked"

note "stage done in $((SECONDS - stage_start)) s; retries: $((retried_tests + retried_listings)) ($retried_tests tests, $retried_listings listings)"
