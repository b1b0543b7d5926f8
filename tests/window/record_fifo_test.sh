#!/usr/bin/env bash
# The window recording into a FIFO never waits on its reader: with nothing
# reading the FIFO the game still opens and closes at once, saying once that
# nothing reads it; a reader that comes later gets the recording from its
# start, which replays; a reader that stops reading never holds the game,
# which ends when its window is closed and says what was not taken; and a
# recording onto /dev/full is said, with its reason, and ends with status 2.
#   record_fifo_test.sh PLINKVORT CLOSE_WINDOW PLINKVORT_HEADLESS
set -uo pipefail
game=$1
close_window=$2
headless=$3
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
reader=""
# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
trap '[ -n "$reader" ] && kill -CONT "$reader" 2>/dev/null; [ -n "$reader" ] && kill "$reader" 2>/dev/null; stop_game_and_xvfb' EXIT

require_tools Xvfb xdotool xwininfo timeout
start_xvfb "$work"

# Nothing reads the FIFO: the game opens its window and closes at once.
mkfifo "$work/fifo"
start_game --record "$work/fifo"
"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed, nothing reading its FIFO" 2
[ "$(grep -c "nothing reads it yet" "$work/err")" -eq 1 ] || fail "not said once that nothing reads the FIFO: $(cat "$work/err")"

# A reader comes later: it gets the whole recording, which replays.
start_game --record "$work/fifo"
sleep 1.5
cat "$work/fifo" >"$work/got.rec" &
reader=$!
sleep 2.5
"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed" 0
wait "$reader"
reader=""
"$headless" --replay "$work/got.rec" >/dev/null 2>"$work/replay.err" ||
    fail "what the late reader got does not replay: $(cat "$work/replay.err")"
[ -s "$work/replay.err" ] && fail "what the late reader got: $(cat "$work/replay.err")"

# A reader that stops reading: the game plays on and ends when closed.
start_game --record "$work/fifo"
sh -c 'exec cat' <"$work/fifo" >/dev/null &
reader=$!
sleep 1
kill -STOP "$reader"
sleep 4
kill -0 "$game_pid" 2>/dev/null || fail "the game ended while its reader stood still: $(cat "$work/err")"
"$close_window" "$window" || fail "could not send the close request"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end with its reader standing still"
wait "$game_pid"
game_pid=""
kill -CONT "$reader"
kill "$reader" 2>/dev/null
reader=""
# A device that takes nothing: the game plays on, says once what failed and
# why, and ends with status 2 when its window is closed.
start_game --record /dev/full
for _ in $(seq 100); do grep -q "cannot write the recording" "$work/err" && break; sleep 0.1; done
"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed, recording onto /dev/full" 2
[ "$(grep -cxF "plinkvort: cannot write the recording: cannot write '/dev/full': No space left on device" "$work/err")" -eq 1 ] ||
    fail "the failed recording onto /dev/full was not said once with its reason: $(cat "$work/err")"
echo "FIFO recording test passed"
