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
xvfb_pid=""
game_pid=""

# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
trap stop_game_and_xvfb EXIT

require_tools Xvfb xdotool xwininfo import convert python3
start_xvfb "$work"

# Starts the game with ARGS, as start_game does, and gives its window focus.
start_focused_game() {
    start_game "$@"
    xdotool windowfocus --sync "$window" || fail "cannot give the window focus"
}

# A key held long enough for the game to see it (a poll reads the latest byte)
# and too short for a menu to move twice.
tap() { xdotool keydown "$1"; sleep 0.06; xdotool keyup "$1"; sleep 0.3; }

# The screen's 320 x 200 colour indices from an indexed PNG, and the window's
# picture (960 x 720: each screen pixel 3 window pixels wide, 3.6 tall, the
# middle of its block in its palette colour exactly), compared pixel by pixel.
same_picture() { # PNG WINDOW_RGB
    convert "$1" -depth 8 "rgb:$work/want.rgb" || fail "cannot read $1"
    python3 - "$work/want.rgb" "$2" <<'PY'
import sys
want = open(sys.argv[1], "rb").read()
seen = open(sys.argv[2], "rb").read()
if len(want) != 320 * 200 * 3 or len(seen) != 960 * 720 * 3:
    sys.exit(f"pictures of {len(want)} and {len(seen)} bytes")
bad = []
for y in range(200):
    wy = (36 * y + 18) // 10
    for x in range(320):
        a = want[3 * (y * 320 + x):3 * (y * 320 + x) + 3]
        w = 3 * (wy * 960 + 3 * x + 1)
        if seen[w:w + 3] != a:
            bad.append(f"({x},{y}) shows {tuple(seen[w:w + 3])}, not {tuple(a)}")
if bad:
    sys.exit(f"{len(bad)} pixels differ: " + "; ".join(bad[:5]))
PY
}

capture() { import -window "$window" -depth 8 "rgb:$1" 2>/dev/null || fail "cannot capture the window"; }

# Whether the window's picture shows the pause's banner, "*PAUSED*" (its
# shadow colour 1 and face colour 15 in the banners' area): a picture that
# stands still by the game's own rules until P is pressed again.
paused_banner() { # WINDOW_RGB
    python3 - "$1" <<'PY'
import sys
seen = open(sys.argv[1], "rb").read()
if len(seen) != 960 * 720 * 3:
    sys.exit(1)
def count(colour):
    return sum(1 for y in range(145, 161) for x in range(120, 206)
               if seen[3 * (((36 * y + 18) // 10) * 960 + 3 * x + 1):][:3] == bytes(colour))
sys.exit(0 if count((0, 0, 170)) > 0 and count((255, 255, 255)) > 0 else 1)
PY
}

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
    sleep 1
    capture "$work/window.rgb"
    paused_banner "$work/window.rgb" && { paused=yes; break; }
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
# on it. The game is in the tune's wait while its main thread sleeps in futex
# (a condition variable) rather than in its wait for X events.
case $(uname -m) in
    x86_64) futex=202 ;;
    aarch64) futex=98 ;;
    *) fail "no futex system call number known for $(uname -m)" ;;
esac
start_focused_game --record "$work/tune.rec"
sleep 0.5
tap Return
sleep 0.5
tap Return
in_tune=0
until_s=$((SECONDS + 30))
while [ "$SECONDS" -lt "$until_s" ] && [ "$in_tune" -lt 3 ]; do
    read -r call _ <"/proc/$game_pid/syscall" || fail "cannot read what the game's main thread does"
    if [ "$call" = "$futex" ]; then in_tune=$((in_tune + 1)); else in_tune=0; fi
done
[ "$in_tune" -ge 3 ] || fail "the game did not wait for a tune within 30 s"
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
