#!/usr/bin/env bash
# Builds PlinkVORT (installing what it needs) and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh play
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=Release -DPLINKVORT_TESTS=OFF >/dev/null
cmake --build build-play --target plinkvort -j"$(nproc)"
exec build-play/plinkvort "$@"
