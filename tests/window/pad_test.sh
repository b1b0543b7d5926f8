#!/usr/bin/env bash
# The window program played from virtual joysticks (pad_window) under a
# virtual X server of its own: the whole pad script; a plain joystick that a
# mapping file or variable makes a controller, and that without one stays
# none; a mapping file that cannot be read, reported while the game goes on.
#   pad_test.sh PAD_WINDOW
set -uo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"

require_tools Xvfb xwininfo timeout grep
start_xvfb "$work"
unset SDL_GAMECONTROLLERCONFIG SDL_GAMECONTROLLERCONFIG_FILE

# Each run takes seconds; a game that hangs is stopped.
timeout 60 "$program" || fail "the pad script failed"

guid=$(timeout 10 "$program" --guid) || fail "no GUID for the plain joystick"
mapping="$guid,PlinkVORT plain test stick,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,"
echo "$mapping" >"$work/mappings.txt"
SDL_GAMECONTROLLERCONFIG_FILE=$work/mappings.txt timeout 30 "$program" --mapped ||
    fail "the mapping in SDL_GAMECONTROLLERCONFIG_FILE did not make the joystick a controller"
SDL_GAMECONTROLLERCONFIG=$mapping timeout 30 "$program" --mapped ||
    fail "the mapping in SDL_GAMECONTROLLERCONFIG did not make the joystick a controller"
if timeout 30 "$program" --mapped 2>"$work/unmapped.err"; then
    fail "the plain joystick played without a mapping"
fi
grep -q "FAIL: step 1, the title appears, the pad opened" "$work/unmapped.err" ||
    fail "without a mapping: $(cat "$work/unmapped.err")"

SDL_GAMECONTROLLERCONFIG_FILE=$work/missing.txt timeout 3 "$program" --idle 2>"$work/missing.err"
status=$?
[ "$status" -eq 124 ] || fail "with a missing mapping file the game ended with status $status: $(cat "$work/missing.err")"
grep -q "^plinkvort: cannot read the controller mappings in $work/missing.txt (No such file or directory)$" \
    "$work/missing.err" || fail "no word of the missing mapping file: $(cat "$work/missing.err")"
echo "pad tests passed"
