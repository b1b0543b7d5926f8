#!/usr/bin/env bash
# The browser tests: builds the web page, installs playwright-core from the
# committed lock file, and runs the tests in Debian's chromium, then in its
# firefox-esr, against the page served on 127.0.0.1.
#   tests/web/run.sh HEADLESS_RUNNER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: tests/web/run.sh HEADLESS_RUNNER (an executable)" >&2
    exit 2
fi
PLINKVORT_HEADLESS=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export PLINKVORT_HEADLESS
"$repo/tools/build-web.sh"
"$repo/tools/web-packages.sh"
cd "$here"
# One file at a time: each drives the real clock of the browser it starts.
for tests in ./*.test.mjs; do node --test "$tests"; done
# The game and its keys in Firefox too. Its sound is left out: headless here,
# without an audio device, Firefox keeps Web Audio suspended (the page then
# plays silently on the clock, as the game tests show).
for tests in ./game.test.mjs ./keys.test.mjs; do PLINKVORT_BROWSER=firefox node --test "$tests"; done
