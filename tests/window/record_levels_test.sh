#!/usr/bin/env bash
# A game on a level set, recorded and replayed across the hosts, each replay
# with no --levels. The runner's recording of a game that clears the set's
# first level replays in the window to the runner's last picture. The
# window's own recording of a game on the set, from real X key events, is of
# format 2, and the runner's replay of it and the window's end on the
# window's last picture, in the set's second level.
#   record_levels_test.sh PLINKVORT CLOSE_WINDOW PLINKVORT_HEADLESS
set -uo pipefail
game=$1
close_window=$2
headless=$(realpath "$3")
work=$(mktemp -d)
# shellcheck source=tests/support/window_recording.sh
source "$(dirname "$0")/../support/window_recording.sh"

require_tools Xvfb xdotool xwininfo import convert python3 realpath od
start_xvfb "$work"

# Two levels: one brick where the serve's ball goes first, so that a game
# with no key pressed clears level 1 at once; then two rows of bricks.
empty="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"
{
    printf 'name: Two\nauthor: Tests\nlevel In the way\n'
    for _ in $(seq 11); do echo "$empty"; done
    echo "0 0 0 0 0 12 0 0 0 0 0 0 0 0 0"
    printf 'level Two rows\n'
    for _ in $(seq 10); do echo "$empty"; done
    echo "2 4 197 199 255 2 4 197 199 255 2 4 197 199 255"
    echo "100 100 100 100 100 100 100 100 100 100 100 100 100 100 100"
} >"$work/two.pvl"
in_level_2='"level_position":360,'

# The runner's game: Start Game, level 1 cleared, level 2 played a while.
printf 'at 0.5\ntap enter\nat 2.8\nstate\nat 6\nstate\n' >"$work/clear.script"
(cd "$work" && "$headless" --levels two.pvl --record clear.rec --end-shot clear.png clear.script \
    >clear.out 2>clear.err) || fail "the runner's game on the set failed: $(cat "$work/clear.err")"
[[ $(tail -n1 "$work/clear.out") == *"$in_level_2"* ]] || fail "the runner's game is not in level 2: $(cat "$work/clear.out")"
start_focused_game --replay "$work/clear.rec" --replay-speed 16
shows_within "$work/clear.png" 20 || fail "the window's replay of the runner's recording does not end on its picture"
tap x
expect_exit "a key during the replay" 0
[ -s "$work/err" ] && fail "messages while replaying: $(cat "$work/err")"

# The window's game: Start Game and no key, until the recording so far
# replays into level 2; then a pause, so that the picture stands still.
start_focused_game --levels "$work/two.pvl" --record "$work/game.rec"
sleep 0.5
tap Return
state_so_far() {
    cp "$work/game.rec" "$work/so_far.rec"
    "$headless" --replay "$work/so_far.rec" 2>/dev/null | tail -n1
}
for _ in $(seq 100); do
    [[ $(state_so_far) == *"$in_level_2"* ]] && break
    sleep 0.2
done
[[ $(state_so_far) == *"$in_level_2"* ]] || fail "the window's game did not reach level 2: $(state_so_far)"
pause_game || fail "the game does not pause"
"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed" 0
[ -s "$work/err" ] && fail "messages while recording: $(cat "$work/err")"

format=$(od -An -tu1 -j8 -N1 "$work/game.rec" | tr -d ' ')
[ "$format" = 2 ] || fail "the window's recording of a set is of format $format, not 2"
"$headless" --replay "$work/game.rec" --end-shot "$work/end.png" >"$work/replay.out" 2>"$work/replay.err" ||
    fail "the runner's replay failed: $(cat "$work/replay.err")"
[ -s "$work/replay.err" ] && fail "the runner's replay says: $(cat "$work/replay.err")"
[[ $(tail -n1 "$work/replay.out") == *"$in_level_2"* ]] || fail "the runner's replay ends elsewhere: $(cat "$work/replay.out")"
same_picture "$work/end.png" "$work/window.rgb" || fail "the runner's replay does not end on the window's last picture"
start_focused_game --replay "$work/game.rec" --replay-speed 16
shows_within "$work/end.png" 20 || fail "the window's replay does not end on the recorded picture"
tap x
expect_exit "a key during the replay" 0
[ -s "$work/err" ] && fail "messages while replaying: $(cat "$work/err")"
echo "record levels test passed: $(stat -c %s "$work/clear.rec") and $(stat -c %s "$work/game.rec") bytes recorded"
