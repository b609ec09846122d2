#!/usr/bin/env bash
# Checks that a build installs and packages the way users get it:
#   - cmake --install into a scratch prefix gives bin/smfscan,
#     share/man/man1/smfscan.1 and the licence as share/doc/smfscan/copyright;
#   - cpack -G DEB gives smfscan_<version>_<arch>.deb, section sound, that
#     depends on nothing but the C and C++ runtimes and names a maintainer
#     as "Name <address>";
#   - the package unpacked with dpkg -x holds usr/bin/smfscan, the manual
#     page and usr/share/doc/smfscan/copyright (the licence), and that binary
#     lists examples/demo.mid with status 0, byte for byte as the build
#     tree's binary does;
#   - the manual page formats without a single groff warning;
#   - for a build with the Python module (SMFSCAN_PYTHON=ON): cmake --install
#     puts the package smfscan where that prefix's python3 reads it, and
#     cpack makes python3-smfscan_<version>_<arch>.deb beside the tool's,
#     section python, depending on the Python it was built for and the C
#     and C++ runtimes only, holding the package in Debian's
#     usr/lib/python3/dist-packages and its copyright; unpacked with dpkg -x
#     into an empty folder, the package imports from there alone and
#     summarises and lists the demo as the packaged binary does.
#
# Usage, from the repository root: .ci/package_check.sh BUILD_DIR
# BUILD_DIR is a configured Release build; the binary is built if need be.
# Needs cmake/cpack, dpkg, gzip and groff (Debian: groff-base); man (man-db)
# is used when present.
set -euo pipefail

fail() { echo "package_check: FAIL: $*" >&2; exit 1; }
note() { echo "package_check: $*"; }
show_and_fail() { cat "$1" >&2; fail "$2"; }

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ -f man/smfscan.1 ] || fail "run from the repository root (no man/smfscan.1 here)"
[ -f LICENSE ] || fail "no LICENSE in the repository root"
[ -f "$1/CMakeCache.txt" ] || fail "$1 is not a configured build directory"
build=$(cd "$1" && pwd)
page=man/smfscan.1

for tool in cmake cpack dpkg dpkg-deb gzip groff; do
    command -v "$tool" >/dev/null || fail "$tool not found${tool/groff/ (apt-get install groff-base)}"
done
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$build_type" = Release ] || note "warning: $build is a '$build_type' build, not Release"
python=
if [ "$(sed -n 's/^SMFSCAN_PYTHON:[A-Z]*=//p' "$build/CMakeCache.txt")" = ON ]; then
    python=$(sed -n 's/^Python_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
    [ -x "$python" ] || fail "the build has the Python module, but no interpreter '$python'"
    python_version=$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

targets=(smfscan)
[ -z "$python" ] || targets+=(smfscan_python)
cmake --build "$build" --target "${targets[@]}" -j2 >"$work/build.log" 2>&1 ||
    show_and_fail "$work/build.log" "building ${targets[*]}"

# --- cmake --install into a scratch prefix ------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    show_and_fail "$work/install.log" "cmake --install"
[ -x "$prefix/bin/smfscan" ] || fail "cmake --install: no executable bin/smfscan"
[ -f "$prefix/share/man/man1/smfscan.1" ] || fail "cmake --install: no share/man/man1/smfscan.1"
cmp -s "$page" "$prefix/share/man/man1/smfscan.1" ||
    fail "cmake --install: share/man/man1/smfscan.1 differs from $page"
cmp -s LICENSE "$prefix/share/doc/smfscan/copyright" ||
    fail "cmake --install: share/doc/smfscan/copyright is missing or differs from LICENSE"
note "cmake --install: bin/smfscan, share/man/man1/smfscan.1 and share/doc/smfscan/copyright in place"

# The Python package smfscan: its files in place, and importable from there.
check_python_package() { # check_python_package DIST_PACKAGES WHERE
    local dir=$1/smfscan f
    for f in __init__.py __init__.pyi py.typed; do
        cmp -s "src/python/smfscan/$f" "$dir/$f" || fail "$2: smfscan/$f is missing or differs from src/python/smfscan/$f"
    done
    shopt -s nullglob
    local modules=("$dir"/_smfscan.*.so)
    shopt -u nullglob
    [ ${#modules[@]} -eq 1 ] || fail "$2: ${#modules[@]} native modules smfscan/_smfscan.*.so, expected one"
}
if [ -n "$python" ]; then
    check_python_package "$prefix/lib/python$python_version/dist-packages" "cmake --install"
    note "cmake --install: the Python package in lib/python$python_version/dist-packages/smfscan"
fi

# --- cpack -G DEB ------------------------------------------------------------
rm -f "$build"/smfscan_*.deb "$build"/python3-smfscan_*.deb
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 ||
    show_and_fail "$work/cpack.log" "cpack -G DEB"
shopt -s nullglob
debs=("$build"/smfscan_*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} smfscan_*.deb files, expected one"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
arch=$(dpkg --print-architecture)
expected_name="smfscan_$(field Version)_${arch}.deb"
[ "$(basename "$deb")" = "$expected_name" ] ||
    fail "package is named $(basename "$deb"), expected $expected_name"
[ "$(field Package)" = smfscan ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
maintainer_form='^[^<>]*[^<> ] <[^<> ]+@[^<> ]+>$'
[[ "$(field Maintainer)" =~ $maintainer_form ]] ||
    fail "Maintainer is '$(field Maintainer)', not 'Name <address>'"
[ -n "$(field Description)" ] || fail "no Description"
# The description tells of the UTF-8 view, and no longer sends users to iconv.
description=$(field Description)
grep -q '/u' <<<"$description" || fail "the Description does not name /u"
! grep -q iconv <<<"$description" || fail "the Description still sends users to iconv"
# Only the C and C++ runtimes may be needed.
depends=$(field Depends)
IFS=',' read -ra deps <<<"$depends"
for dep in "${deps[@]}"; do
    name=$(sed -e 's/^ *//' -e 's/[ (].*//' <<<"$dep")
    case $name in
        libc6 | libgcc-s1 | libstdc++6) ;;
        *) fail "unexpected dependency '$name' in Depends: $depends" ;;
    esac
done
note "cpack: $(basename "$deb") (Depends: $depends)"

# --- unpack with dpkg -x -----------------------------------------------------
root=$work/root
dpkg -x "$deb" "$root"
[ -x "$root/usr/bin/smfscan" ] || fail "package: no executable usr/bin/smfscan"
man_dir=$root/usr/share/man/man1
if [ -f "$man_dir/smfscan.1.gz" ]; then
    packed_page=$man_dir/smfscan.1.gz
    gzip -dc "$packed_page" >"$work/smfscan.1" || fail "package: usr/share/man/man1/smfscan.1.gz does not unpack"
    cmp -s "$page" "$work/smfscan.1" ||
        fail "package: usr/share/man/man1/smfscan.1.gz differs from $page"
elif [ -f "$man_dir/smfscan.1" ]; then
    packed_page=$man_dir/smfscan.1
    cmp -s "$page" "$packed_page" || fail "package: usr/share/man/man1/smfscan.1 differs from $page"
else
    fail "package: no usr/share/man/man1/smfscan.1(.gz)"
fi
cmp -s LICENSE "$root/usr/share/doc/smfscan/copyright" ||
    fail "package: usr/share/doc/smfscan/copyright is missing or differs from LICENSE"
note "package: usr/bin/smfscan, ${packed_page#"$root"/} and usr/share/doc/smfscan/copyright in place"

# --- the installed binaries list the demo file ------------------------------
demo=examples/demo.mid
status=0
"$root/usr/bin/smfscan" "$demo" >"$work/demo.deb.txt" || status=$?
[ "$status" -eq 0 ] || fail "packaged smfscan $demo: status $status"
[ "$(head -n 1 "$work/demo.deb.txt")" = "filename=$demo" ] ||
    fail "packaged smfscan $demo: first line is not filename=$demo"
status=0
"$prefix/bin/smfscan" "$demo" >"$work/demo.install.txt" || status=$?
[ "$status" -eq 0 ] || fail "installed smfscan $demo: status $status"
# The packaged binary is stripped, not rebuilt: it must list alike.
cmp -s "$work/demo.deb.txt" "$work/demo.install.txt" ||
    fail "packaged and installed smfscan list $demo differently"
note "packaged and installed smfscan list $demo ($(wc -l <"$work/demo.deb.txt") lines, status 0)"

# --- the manual page formats without warnings --------------------------------
groff -ww -man -z "$page" >"$work/groff.log" 2>&1 || show_and_fail "$work/groff.log" "groff -ww -man -z $page failed"
[ ! -s "$work/groff.log" ] || show_and_fail "$work/groff.log" "groff warns about $page"
if command -v man >/dev/null; then
    # What man-db runs for a terminal, all groff warnings on.
    MANWIDTH=80 man --warnings=w -l "$packed_page" >"$work/man.txt" 2>"$work/man.log" ||
        show_and_fail "$work/man.log" "man -l ${packed_page#"$root"/} failed"
    [ ! -s "$work/man.log" ] || show_and_fail "$work/man.log" "man -l warns about ${packed_page#"$root"/}"
    grep -q '^SYNOPSIS' "$work/man.txt" || fail "man -l: no SYNOPSIS in the rendered page"
    note "man page: no warnings from groff -ww or man -l"
else
    note "man page: no warnings from groff -ww (man not installed, man -l skipped)"
fi

# --- the Python package ------------------------------------------------------
if [ -z "$python" ]; then
    note "python3-smfscan: not checked, $build is configured without SMFSCAN_PYTHON"
else
    shopt -s nullglob
    pydebs=("$build"/python3-smfscan_*.deb)
    shopt -u nullglob
    [ ${#pydebs[@]} -eq 1 ] || fail "cpack made ${#pydebs[@]} python3-smfscan_*.deb files, expected one"
    deb=${pydebs[0]}
    [ "$(basename "$deb")" = "python3-smfscan_$(field Version)_${arch}.deb" ] ||
        fail "package is named $(basename "$deb"), expected python3-smfscan_$(field Version)_${arch}.deb"
    [ "$(field Package)" = python3-smfscan ] || fail "Package is '$(field Package)'"
    [ "$(field Architecture)" = "$arch" ] || fail "python3-smfscan: Architecture is '$(field Architecture)'"
    [ "$(field Section)" = python ] || fail "python3-smfscan: Section is '$(field Section)'"
    [[ "$(field Maintainer)" =~ $maintainer_form ]] ||
        fail "python3-smfscan: Maintainer is '$(field Maintainer)', not 'Name <address>'"
    [ -n "$(field Description)" ] || fail "python3-smfscan: no Description"
    depends=$(field Depends)
    next_minor=$(("${python_version#*.}" + 1))
    for wanted in "python3 (>= $python_version~)" "python3 (<< ${python_version%.*}.$next_minor)" python3-numpy; do
        [[ ", $depends," == *", $wanted,"* ]] || fail "python3-smfscan: Depends lacks '$wanted': $depends"
    done
    IFS=',' read -ra deps <<<"$depends"
    for dep in "${deps[@]}"; do
        name=$(sed -e 's/^ *//' -e 's/[ (].*//' <<<"$dep")
        case $name in
            python3 | python3-numpy | libc6 | libgcc-s1 | libstdc++6) ;;
            *) fail "python3-smfscan: unexpected dependency '$name' in Depends: $depends" ;;
        esac
    done
    note "cpack: $(basename "$deb") (Depends: $depends)"

    pyroot=$work/pyroot
    dpkg -x "$deb" "$pyroot"
    check_python_package "$pyroot/usr/lib/python3/dist-packages" "python3-smfscan"
    cmp -s LICENSE "$pyroot/usr/share/doc/python3-smfscan/copyright" ||
        fail "python3-smfscan: usr/share/doc/python3-smfscan/copyright is missing or differs from LICENSE"
    # Imported from the unpacked tree alone (-I: no PYTHONPATH, no user
    # site; the tree first, before any smfscan installed on the system), it
    # summarises and lists the demo as the packaged binary does.
    "$root/usr/bin/smfscan" /i "$demo" >"$work/demo.summary.json"
    "$python" -I - "$pyroot/usr/lib/python3/dist-packages" "$demo" "$work/demo.deb.txt" "$work/demo.summary.json" \
        >"$work/import.log" 2>&1 <<'PY' || show_and_fail "$work/import.log" "python3-smfscan: the unpacked package does not work"
import json, os, sys
tree, demo, listing, summary = sys.argv[1:]
sys.path.insert(0, tree)
import smfscan
assert os.path.dirname(smfscan.__file__) == os.path.join(tree, "smfscan"), smfscan.__file__
assert smfscan.summary(demo) == json.load(open(summary)), "the summary differs from smfscan /i"
assert smfscan.listing(demo) == open(listing, "rb").read(), "the listing differs from smfscan's"
assert len(smfscan.notes(demo)) == smfscan.summary(demo)["notes"], "the notes differ from the summary's"
print(smfscan.__file__)
PY
    note "python3-smfscan: usr/lib/python3/dist-packages/smfscan imports from a clean unpacking and reads the demo as smfscan does"
fi

note OK
