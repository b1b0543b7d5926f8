#!/usr/bin/env bash
# The browser tests: builds the web page, installs playwright-core from the
# committed lock file, and runs the tests in Debian's chromium, then in its
# firefox-esr, against the page served on 127.0.0.1, one file at a time, a
# line as each begins and ends. Ends with a line for each skipped test,
# "skipped: BROWSER FILE: NAME # WHY", and one of the counts, "browser tests:
# N passed, M failed, K skipped"; fails unless all that ran passed.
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
# Every file runs, each file's TAP report shown as it comes, then a line of
# its own: "browser file K of N: BROWSER FILE: P passed, F failed, S
# skipped". The counts of all of them make the last lines.
reports=$(mktemp) report=$(mktemp) skips=$(mktemp)
trap 'rm -f "$reports" "$report" "$skips"' EXIT
status=0
# One file at a time: each drives the real clock of the browser it starts.
chromium_files=(./*.test.mjs)
# The game, its keys, its replays, the page opened from a file and offline,
# the program coming in cut off, refused or stalled, the touch buttons and
# their layouts, the help, the level sets and the level editor in Firefox
# too. Its sound is left out: headless here, without an audio device,
# Firefox keeps Web Audio suspended (the page then plays silently on the
# clock, as the game tests show). Its fingers are pointer events sent in
# the page (tests/web/touch_support.mjs).
firefox_files=(./game.test.mjs ./keys.test.mjs ./replays.test.mjs ./file.test.mjs ./offline.test.mjs
    ./loading.test.mjs ./touch.test.mjs ./layout.test.mjs ./help.test.mjs ./levels.test.mjs ./editor.test.mjs)
files=$((${#chromium_files[@]} + ${#firefox_files[@]})) done=0
tap_counts() {  # REPORT: "PASSED FAILED SKIPPED" over its files' summaries
    awk '/^# pass /{p+=$3} /^# (fail|cancelled) /{f+=$3} /^# skipped /{s+=$3} END{print p+0, f+0, s+0}' "$1"
}
run_tests() {  # BROWSER FILE
    local counts passed failed skipped
    done=$((done + 1))
    echo "browser file $done of $files: $1 ${2#./}"
    PLINKVORT_BROWSER=$1 node --test "$2" | tee "$report" || status=1
    # Each skipped test: "skipped: BROWSER FILE: NAME # WHY".
    sed -nE "s|^ *ok [0-9]+ - (.*) # SKIP ?(.*)\$|skipped: $1 ${2#./}: \1 # \2|p" "$report" >>"$skips"
    cat "$report" >>"$reports"
    counts=$(tap_counts "$report")
    read -r passed failed skipped <<<"$counts"
    echo "browser file $done of $files: $1 ${2#./}: $passed passed, $failed failed, $skipped skipped"
}
for tests in "${chromium_files[@]}"; do run_tests chromium "$tests"; done
for tests in "${firefox_files[@]}"; do run_tests firefox "$tests"; done
read -r passed failed skipped < <(tap_counts "$reports")
# A file that stopped before its report counts as a failure too.
[ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
cat "$skips"
echo "browser tests: $passed passed, $failed failed, $skipped skipped"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
