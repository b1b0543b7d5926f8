#!/usr/bin/env bash
# The window program played from virtual joysticks (pad_window) under a
# virtual X server of its own: the whole pad script; a plain joystick that a
# mapping file or variable makes a controller, and that without one stays
# none; mapping files that cannot be read or are not regular files, reported
# while the game goes on.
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

# Mapping files that cannot be used: each is named on stderr (quoted) with the
# reason and skipped, and the game goes on, never waiting on the file (a FIFO
# nobody writes to) nor taking long over it (a file over the 1 MiB limit).
mkdir "$work/folder"
mkfifo "$work/fifo"
{ echo "# too large"; head -c 1100000 /dev/zero | tr '\0' '#'; echo; } >"$work/large.txt"
# file | the reason on stderr
bad_files=(
    "$work/missing.txt|No such file or directory"
    "$work/folder|Is a directory"
    "$work/fifo|not a regular file"
    "$work/large.txt|larger than the limit of 1 MiB"
    "$work/line"$'\n'"break.txt|No such file or directory"
)
for case in "${bad_files[@]}"; do
    file=${case%|*}
    reason=${case##*|}
    shown=${file//$'\n'/\\x0a}
    SDL_GAMECONTROLLERCONFIG_FILE=$file timeout 3 "$program" --idle 2>"$work/bad.err"
    status=$?
    [ "$status" -eq 124 ] || fail "with the mapping file $shown the game ended with status $status: $(cat "$work/bad.err")"
    grep -qxF "plinkvort: cannot read the controller mappings in '$shown' ($reason)" "$work/bad.err" ||
        fail "no word of the mapping file $shown ($reason): $(cat "$work/bad.err")"
done
echo "pad tests passed"
