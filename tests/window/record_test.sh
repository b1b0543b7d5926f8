#!/usr/bin/env bash
# The window program recorded while real X key events drive it: a game at
# speed 1, the paddle moved by random Left/Right holds for 24 s, then a pause.
# The recording is on disk while the game goes on; the runner's replay of the
# finished file ends on the window's last picture, read back from the window,
# and the window's own replay (16 times as fast) shows that picture too. A
# recording ends properly on SIGHUP, and a killed program leaves one that
# replays to where it was cut off; SIGTERM while a tune holds the game ends
# one on the picture drawn after the tune; the display going away ends one
# properly.
#   record_test.sh PLINKVORT CLOSE_WINDOW PLINKVORT_HEADLESS
set -uo pipefail
game=$1
close_window=$2
headless=$3
work=$(mktemp -d)
# shellcheck source=tests/support/window_recording.sh
source "$(dirname "$0")/../support/window_recording.sh"

require_tools Xvfb xdotool xwininfo import convert python3
start_xvfb "$work"

# Record: Options, speed down to 1, back, Start Game; then the holds and a pause.
start_focused_game --record "$work/game.rec"
sleep 0.5
tap Down; tap Return; sleep 0.5
tap Down; tap Down; tap Return
tap Left; tap Left; tap Left; tap Return
tap Down; tap Return; sleep 0.5
tap Return
RANDOM=18
end=$(($(date +%s) + 24))
while [ "$(date +%s)" -lt "$end" ]; do
    key=Left
    [ $((RANDOM % 2)) -eq 0 ] && key=Right
    xdotool keydown "$key"
    sleep "0.$((RANDOM % 9 + 1))"
    xdotool keyup "$key"
done
# Paused, the picture stands still: the window shows the pause's banner. A P
# that came while the game waited for a key of its own (a lost ball's "Get
# Ready!") is pressed again; when the random holds lost the game, another
# one starts and is paused.
state_so_far() {
    cp "$work/game.rec" "$work/so_far.rec"
    "$headless" --replay "$work/so_far.rec" 2>/dev/null | tail -n1
}
paused=no
for _ in 1 2 3 4; do
    if [[ $(state_so_far) == *'"balls":0,'* ]]; then
        tap Return
        sleep 1.5
    fi
    xdotool keydown p
    sleep 0.2
    xdotool keyup p
    # Paused, the banner stays until P comes again, so the window is watched
    # for it as long as a busy machine may take to draw it; the next P is
    # pressed only once the game has plainly played on without pausing.
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null ||
            fail "the game ended before it was paused (a menu tap taken twice?); the recording ends on $(state_so_far)"
        capture "$work/window.rgb"
        paused_banner "$work/window.rgb" && { paused=yes; break 2; }
        sleep 0.2
    done
done
[ "$paused" = yes ] || fail "the game does not stand still after P; the recording so far ends on $(state_so_far)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended while recording: $(cat "$work/err")"

# Written as it goes: the file on disk now replays, to where it is cut off.
cp "$work/game.rec" "$work/so_far.rec"
"$headless" --replay "$work/so_far.rec" >"$work/so_far.out" 2>"$work/so_far.err" ||
    fail "the recording on disk during the game does not replay: $(cat "$work/so_far.err")"
grep -q "ends early, cut off without its end" "$work/so_far.err" || fail "the recording during the game has an end already"

"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed" 0
[ -s "$work/err" ] && fail "messages while recording: $(cat "$work/err")"

"$headless" --replay "$work/game.rec" --end-shot "$work/end.png" >"$work/replay.out" 2>"$work/replay.err" ||
    fail "the replay failed: $(cat "$work/replay.err")"
[ -s "$work/replay.err" ] && fail "the replay says: $(cat "$work/replay.err")"
same_picture "$work/end.png" "$work/window.rgb" || fail "the replay does not end on the window's last picture"
state=$(tail -n1 "$work/replay.out")
score=$(sed -E 's/.*"score":(-?[0-9]+).*/\1/' <<<"$state")
balls=$(sed -E 's/.*"balls":([0-9]+).*/\1/' <<<"$state")
[[ $state == *'"speed":1,'* ]] || fail "the replay did not play at speed 1: $state"
[ "$balls" -ge 1 ] || fail "the game was over at the pause: $state"

# The window shows the replay, 16 times as fast, and ends on that picture; a
# key closes it.
start_focused_game --replay "$work/game.rec" --replay-speed 16
sleep 4
capture "$work/replayed.rgb"
same_picture "$work/end.png" "$work/replayed.rgb" || fail "the window's replay does not end on the recorded picture"
tap x
expect_exit "a key during the replay" 0
[ -s "$work/err" ] && fail "messages while replaying: $(cat "$work/err")"

# SIGHUP ends the recording properly; SIGKILL leaves what was written.
start_focused_game --record "$work/hup.rec"
sleep 2
kill -HUP "$game_pid"
expect_exit "SIGHUP" 0
"$headless" --replay "$work/hup.rec" >/dev/null 2>"$work/hup.err" || fail "the recording ended by SIGHUP does not replay"
[ -s "$work/hup.err" ] && fail "the recording ended by SIGHUP: $(cat "$work/hup.err")"
start_focused_game --record "$work/killed.rec"
sleep 2.5
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
"$headless" --replay "$work/killed.rec" >"$work/killed.out" 2>"$work/killed.err" ||
    fail "the recording of a killed program does not replay: $(cat "$work/killed.err")"
grep -q "ends early" "$work/killed.err" || fail "the killed program's recording does not say it ends early"
killed_at=$(tail -n1 "$work/killed.out" | sed -E 's/^\{"t":([0-9.]+),.*/\1/')
awk -v t="$killed_at" 'BEGIN { exit !(t >= 1) }' || fail "the killed program's recording ends at ${killed_at}s, not at 1 s or later"
# SIGTERM while the lost ball's tune holds the game ends the recording at the
# next poll, on the picture the game draws after the tune, so the replay ends
# on it.
start_focused_game --record "$work/tune.rec"
sleep 0.5
tap Return
sleep 0.5
tap Return
wait_for_tune
kill -TERM "$game_pid"
expect_exit "SIGTERM in a tune" 0
"$headless" --replay "$work/tune.rec" --end-shot "$work/tune.png" >"$work/tune.out" 2>"$work/tune.err" ||
    fail "the recording ended by SIGTERM in a tune does not replay: $(cat "$work/tune.err")"
[ -s "$work/tune.err" ] && fail "the recording ended by SIGTERM in a tune: $(cat "$work/tune.err")"
[[ $(tail -n1 "$work/tune.out") == *'"balls":2,'* ]] || fail "no ball was lost: $(tail -n1 "$work/tune.out")"
# The display goes away (the X server ends): the recording ends properly.
start_focused_game --record "$work/gone.rec"
sleep 2
kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
expect_exit "the display went away" 0
"$headless" --replay "$work/gone.rec" >/dev/null 2>"$work/gone.err" ||
    fail "the recording ended by the display going away does not replay: $(cat "$work/gone.err")"
[ -s "$work/gone.err" ] && fail "the recording ended by the display going away: $(cat "$work/gone.err")"
echo "record test passed: score $score, $balls balls left, $(stat -c %s "$work/game.rec") bytes"
