#!/usr/bin/env bash
# The browser tests: builds the web page, installs playwright-core from the
# committed lock file, and runs the tests in Debian's chromium, then in its
# firefox-esr, against the page served on 127.0.0.1. Ends with one line of
# the counts, "browser tests: N passed, M failed", and fails unless all passed.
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
# Every file runs, each file's TAP report shown as it comes; the counts of all
# of them make the last line.
reports=$(mktemp)
trap 'rm -f "$reports"' EXIT
status=0
run_tests() {  # BROWSER FILE
    PLINKVORT_BROWSER=$1 node --test "$2" | tee -a "$reports" || status=1
}
# One file at a time: each drives the real clock of the browser it starts.
for tests in ./*.test.mjs; do run_tests chromium "$tests"; done
# The game, its keys, its replays, the page opened from a file and offline,
# the program coming in cut off, refused or stalled,
# the touch buttons and their layouts, and the help in Firefox too. Its sound
# is left out: headless here, without an audio device, Firefox keeps Web
# Audio suspended (the page then plays silently on the clock, as the game
# tests show). Its fingers are pointer events sent in the page
# (tests/web/touch_support.mjs).
for tests in ./game.test.mjs ./keys.test.mjs ./replays.test.mjs ./file.test.mjs ./offline.test.mjs \
    ./loading.test.mjs ./touch.test.mjs ./layout.test.mjs ./help.test.mjs; do
    run_tests firefox "$tests"
done
read -r passed failed < <(awk '/^# pass /{p+=$3} /^# (fail|cancelled) /{f+=$3} END{print p+0, f+0}' "$reports")
# A file that stopped before its report counts as a failure too.
[ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
echo "browser tests: $passed passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
