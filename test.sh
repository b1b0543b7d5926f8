#!/usr/bin/env bash
# Builds PlinkVORT (installing what it needs), runs the static checks
# (tools/check.sh) and every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the web page in a
# real browser.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs=$(nproc)

# The include directions between the folders (see HACKING.md).
tools/check-layers.py

cmake -S . -B build -DPLINKVORT_WERROR=ON >/dev/null
tools/check.sh build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DPLINKVORT_WERROR=ON -DPLINKVORT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE 'window|package'

# The web page, built with emscripten into build-web/, in Debian's chromium
# and firefox-esr.
tests/web/run.sh build/programs/plinkvort-headless
