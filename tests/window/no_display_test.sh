#!/usr/bin/env bash
# Without a display the window binary says so in one line on stderr and ends
# with a failure status.   no_display_test.sh PLINKVORT
set -uo pipefail
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" 2>&1 >/dev/null)
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: status 0 without a display" >&2; exit 1; }
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { printf 'FAIL: more than one line:\n%s\n' "$err" >&2; exit 1; }
[[ $err == "plinkvort: cannot open a window: no display ("*")" ]] || { echo "FAIL: unexpected message: $err" >&2; exit 1; }
echo "no display: $err (status $status)"
