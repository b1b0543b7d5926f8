#!/usr/bin/env bash
# Measures the web page's recordings: bytes per minute at the title and in a
# game, each recording replayed headless to its end.
#   tools/measure-page-recording.sh [MINUTES]    (each part lasts MINUTES, default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
tools/build-web.sh >/dev/null
cmake -S . -B build >/dev/null
cmake --build build --target plinkvort-headless -j"$(nproc)" >/dev/null
tools/web-packages.sh
PLINKVORT_HEADLESS="$PWD/build/plinkvort-headless" node tools/measure-page-recording.mjs "${1:-1}"
