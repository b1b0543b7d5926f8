#!/usr/bin/env bash
# The window ends when asked whatever its sound server does: a server that
# takes the connection and never answers, one stopped with SIGSTOP before the
# game starts, and one killed and started again 20 times during play. Each is
# asked to end each way (the title's Exit, closing the window, SIGTERM; the
# last one by closing only), and each must end: the measurement script reports
# how soon, and "never" when the game was still running 20 s later.
#   sound_server_test.sh PLINKVORT CLOSE_WINDOW
# Skipped (77) when pulseaudio is not installed.
set -euo pipefail
command -v pulseaudio >/dev/null || { echo "skipped: no pulseaudio"; exit 77; }
measure=$(dirname "$0")/../../tools/measure-window-ends.sh
report=$(mktemp)
trap 'rm -f "$report"' EXIT
"$measure" -l 20 -c mute,stopped "$1" "$2" | tee "$report"
"$measure" -l 20 -c restarts -w close "$1" "$2" | tail -n +2 | tee -a "$report"
[ "$(grep -c ' ms$' "$report")" -eq 7 ] || { echo "FAIL: the game did not end every time it was asked"; exit 1; }
echo PASS
