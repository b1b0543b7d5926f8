#!/usr/bin/env bash
# Builds the web page into build-web/page/: index.html, plinkvort.js (with the
# wasm inside), favicon.svg, manifest.webmanifest, icon-192.png, icon-512.png
# and service_worker.js, and nothing else, as that folder is what is served.
# CMake's own files go beside it, to build-web/cmake/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh web
# Debian's emscripten runs its optimizer on node with Debian's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out=$PWD/build-web/page
emcmake cmake -S . -B build-web/cmake -DCMAKE_BUILD_TYPE=Release -DPLINKVORT_WEB_OUTPUT="$out" >/dev/null
cmake --build build-web/cmake -j"$(nproc)"
