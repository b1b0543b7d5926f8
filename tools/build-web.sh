#!/usr/bin/env bash
# Builds the web page into build-web/page/: index.html, loader.js, page.css,
# plinkvort.js (the program, with the wasm inside, and the page's modules
# bundled after it), favicon.svg, manifest.webmanifest, icon-192.png,
# icon-512.png and service_worker.js, and nothing else, as that folder is
# what is served; and the same page with the test hooks, for the browser
# tests, into build-web/test-page/. CMake's own files go beside them, to
# build-web/cmake/. The bundler (esbuild) comes from npm, from its lock file.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh web
tools/web-packages.sh bundler
# Debian's emscripten runs its optimizer on node with Debian's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out=$PWD/build-web/page
test_out=$PWD/build-web/test-page
emcmake cmake -S . -B build-web/cmake -DCMAKE_BUILD_TYPE=Release -DPLINKVORT_WEB_OUTPUT="$out" \
  -DPLINKVORT_WEB_TEST_OUTPUT="$test_out" >/dev/null
cmake --build build-web/cmake -j"$(nproc)"
