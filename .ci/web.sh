#!/usr/bin/env bash
# CI stage for the browser: builds the module and the page with Debian's
# emscripten (the README's command, warnings as errors), then runs their
# tests: the module under Node against the pinned listings, the page in
# headless Chromium (playwright-core, pinned in tests/web/package-lock.json,
# with its browser download off) against the native binary.
#
# Usage, from anywhere: .ci/web.sh [JOBS]
# Installs what it lacks (as root, or through sudo). The native smfscan and
# seed_files come from build/, which the earlier stages build (built here if
# absent); the 30 MB file of the browser test from bench/make_big_smf, built
# in build-bench/. The corpus is $SMFSCAN_CORPUS_DIR, else ../shared/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
stage_start=$SECONDS

note() { echo "web: $*"; }
. .ci/packages.sh

# --- emscripten, Chromium, Node -------------------------------------------------
packages=(cmake make g++ groff-base emscripten chromium nodejs fonts-ipafont-gothic)
command -v npm > /dev/null || packages+=(npm)
install_missing "web:" "${packages[@]}"
emcc_version=$(emcc --version)
note "$(node --version), ${emcc_version%%$'\n'*}, $(chromium --version 2>/dev/null || echo 'chromium: no version')"

# --- the native tools the tests compare with ------------------------------------
cmake -S . -B build > /dev/null
cmake --build build -j"$jobs" --target smfscan seed_files > /dev/null
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSMFSCAN_BENCH=ON -DSMFSCAN_TESTS=OFF > /dev/null
cmake --build build-bench -j"$jobs" --target make_big_smf > /dev/null

# --- the README's build of the page and the module ----------------------------
readme_web=$(grep -A2 -m1 '^Build the page and the module' README.md | sed -n 's/^    //p')
[ -n "$readme_web" ] || { echo "web: no build command for the page in README.md"; exit 1; }
note "building: $readme_web"
build_start=$SECONDS
CXXFLAGS=-Werror eval "$readme_web"
note "built in $((SECONDS - build_start)) s: $(stat -c %s build-web/web/smfscan.html) bytes of page," \
    "$(gzip -9c build-web/web/smfscan.html | wc -c) gzipped"

# --- the tests ------------------------------------------------------------------
note "npm packages of the tests (tests/web/package-lock.json)"
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
SMFSCAN_WEB_REQUIRE_BIG=1 ctest --test-dir build-web --output-on-failure --no-tests=error
note "stage passed in $((SECONDS - stage_start)) s"
