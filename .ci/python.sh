#!/usr/bin/env bash
# CI stage for the Python module: the README's command that builds,
# installs and uses it (the install into a scratch folder, DESTDIR), then
# help(smfscan) from that install; a build with the module, warnings as
# errors, and its whole ctest (the module's pytest files with the rest);
# the module's tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer; and the two Debian packages, the module
# imported from a clean unpacking of python3-smfscan.
#
# Usage, from anywhere: .ci/python.sh [JOBS]
# Installs what it lacks (as root, or through sudo). The corpus is
# $SMFSCAN_CORPUS_DIR, else ../shared/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
stage_start=$SECONDS

note() { echo "python: $*"; }
. .ci/packages.sh

# The module is built for Debian's python3 and its packages: /usr/bin comes
# first, before any pyenv or virtual environment of the machine.
export PATH=/usr/bin:$PATH
install_missing "python:" cmake g++ make libgtest-dev pybind11-dev python3-dev python3-numpy python3-pytest \
    python3-pandas python3-distributed python3-mido dpkg-dev groff-base man-db
note "$(python3 --version), pybind11 $(dpkg-query -W -f='${Version}' pybind11-dev)," \
    "pytest $(python3 -c 'import pytest; print(pytest.__version__)')," \
    "distributed $(python3 -c 'import distributed; print(distributed.__version__)')"

# --- the README's command: build, install, summarise the demo ----------------
readme_python=$(grep -A2 -m1 '^Build and install the Python module' README.md | sed -n 's/^    //p')
[ -n "$readme_python" ] || { echo "python: no command for the module in README.md"; exit 1; }
# It installs into the machine's /usr/local; here into a scratch folder
# instead, so that no later run imports a module left behind. `sudo`, as the
# command spells it ($(command -v sudo)), is this function then, which keeps
# DESTDIR (sudo itself clears the environment).
mkdir -p build-python
destdir=$PWD/build-python/destdir
rm -rf "$destdir"
if [ "$(id -u)" = 0 ]; then
    sudo() { "$@"; }
else
    sudo() { command sudo --preserve-env=DESTDIR "$@"; }
fi
python_version=$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
installed=$destdir/usr/local/lib/python$python_version/dist-packages
note "building: $readme_python"
DESTDIR=$destdir PYTHONPATH=$installed CXXFLAGS=-Werror eval "$readme_python" >"$destdir.log" 2>&1 ||
    { cat "$destdir.log"; echo "python: the README's command failed"; exit 1; }
summary_line=$(tail -n 1 "$destdir.log")
note "the README's command printed: $summary_line"
[[ $summary_line == "{'file': 'examples/demo.mid', 'status': 0, "* ]] ||
    { echo "python: the README's command did not print the demo's summary"; exit 1; }
unset -f sudo

# help(smfscan) from the install shows every call.
PYTHONPATH=$installed python3 -c 'import smfscan; help(smfscan)' >"$destdir.help" </dev/null
for call in "listing(src, \*, total=False, utf8=False, seconds=False, bars=False)" "records(src)" \
    "summary(src)" "faults(src)" "notes_list(src)" "notes(src)" "events(src)" "scan(paths, \*, threads=None)"; do
    grep -q "^    $call\$" "$destdir.help" || { echo "python: help(smfscan) does not show $call"; exit 1; }
done
where=$(PYTHONPATH=$installed python3 -c 'import smfscan; print(smfscan.__file__)' </dev/null)
[[ $where == "$installed/smfscan/"* ]] || { echo "python: smfscan imported from $where, not the install"; exit 1; }
note "help(smfscan) from the install shows every call"

# --- the tests, warnings as errors -----------------------------------------------
cmake -S . -B build-python-ci -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_PYTHON=ON -DSMFSCAN_WERROR=ON >/dev/null
cmake --build build-python-ci -j"$jobs" >/dev/null
ctest --test-dir build-python-ci -j"$jobs" --output-on-failure --no-tests=error

# --- the module's tests under the sanitizers -------------------------------------
cmake -S . -B build-python-asan -DCMAKE_BUILD_TYPE=Debug -DSMFSCAN_PYTHON=ON -DSMFSCAN_SANITIZE=ON \
    -DSMFSCAN_WERROR=ON >/dev/null
cmake --build build-python-asan -j"$jobs" --target smfscan_python smfscan seed_files >/dev/null
ctest --test-dir build-python-asan -j"$jobs" -R '^python\.' --output-on-failure --no-tests=error

# --- the packages -----------------------------------------------------------------
bash .ci/package_check.sh build-python-ci
note "stage passed in $((SECONDS - stage_start)) s"
