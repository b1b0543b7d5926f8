#!/usr/bin/env bash
# Keys that come while the game waits, recorded in the window from real X key
# events and replayed: Right and Left in play's pace, Left pressed and let go
# and P pressed while the lost ball's tune holds the game, P let go and Right
# in Get Ready's second after it, and Left in a pause, a key wait. The
# runner's replay and the window's own end on the window's last picture. The
# runner's recording of tests/e2e/journeys/keys_in_waits.script, keys in the
# same waits, replays in the window to the runner's last picture.
#   record_waits_test.sh PLINKVORT CLOSE_WINDOW PLINKVORT_HEADLESS KEYS_IN_WAITS_SCRIPT
set -uo pipefail
game=$1
close_window=$2
headless=$(realpath "$3")
script=$(realpath "$4")
work=$(mktemp -d)
# shellcheck source=tests/support/window_recording.sh
source "$(dirname "$0")/../support/window_recording.sh"

require_tools Xvfb xdotool xwininfo import convert python3 realpath
start_xvfb "$work"

# Start Game, then Right and Left in play.
start_focused_game --record "$work/waits.rec"
sleep 0.5
tap Return
sleep 1
tap Right
tap Left
# A tune holds the game: the game is stopped there, its main thread still in
# the tune's wait, while the keys go to its X connection; it takes them in
# that wait once it goes on. A tune that ended before the stop is let go and
# the next one waited for.
stopped_in_tune=no
for _ in 1 2 3; do
    wait_for_tune
    kill -STOP "$game_pid"
    for _ in $(seq 50); do grep -q '^State:.*(stopped)' "/proc/$game_pid/status" && break; sleep 0.02; done
    if in_futex; then
        stopped_in_tune=yes
        break
    fi
    kill -CONT "$game_pid"
done
[ "$stopped_in_tune" = yes ] || fail "the game could not be stopped inside a tune's wait"
xdotool keydown Left keyup Left keydown p
# The X server has handled the keys once it answers another client's request.
xwininfo -root >/dev/null
kill -CONT "$game_pid"
# P let go in Get Ready's second (or, later, in the pause it brings, which
# it then ends), and Right.
sleep 0.3
xdotool keyup p
tap Right
# P pauses the game once it plays on (not in Get Ready's second, which takes
# no keys), and Left leaves it paused.
pause_game || fail "the game does not pause"
tap Left
capture "$work/window.rgb"
paused_banner "$work/window.rgb" || fail "Left in the pause ends it"
"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed" 0
[ -s "$work/err" ] && fail "messages while recording: $(cat "$work/err")"

"$headless" --replay "$work/waits.rec" --end-shot "$work/end.png" >"$work/replay.out" 2>"$work/replay.err" ||
    fail "the replay failed: $(cat "$work/replay.err")"
[ -s "$work/replay.err" ] && fail "the replay says: $(cat "$work/replay.err")"
same_picture "$work/end.png" "$work/window.rgb" || fail "the runner's replay does not end on the window's last picture"
start_focused_game --replay "$work/waits.rec" --replay-speed 16
shows_within "$work/end.png" 20 || fail "the window's replay does not end on the recorded picture"
tap x
expect_exit "a key during the replay" 0

# The runner's recording, keys in the same waits by its script's clock.
(cd "$work" && "$headless" --record script.rec --end-shot script.png "$script" >/dev/null 2>"$work/script.err") ||
    fail "the runner's run of $script failed: $(cat "$work/script.err")"
start_focused_game --replay "$work/script.rec" --replay-speed 16
shows_within "$work/script.png" 20 || fail "the window's replay of the runner's recording does not end on its picture"
tap x
expect_exit "a key during the replay" 0
[ -s "$work/err" ] && fail "messages while replaying: $(cat "$work/err")"
echo "record waits test passed: $(stat -c %s "$work/waits.rec") bytes recorded"
