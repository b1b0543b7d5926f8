# shellcheck shell=bash
# Sourced, once $work is made, by the tests that record the window from real
# X key events and compare its picture with a replay's. It sources xvfb.sh
# and makes stop_game_and_xvfb the exit trap.
#
# start_focused_game ARGS... starts the game as start_game does and gives its
# window focus. tap KEY holds KEY long enough for the game to see it and too
# short for a menu to move twice.
#
# capture RGB writes the window's picture (960 x 720, 8 bits a channel);
# same_picture PNG RGB compares the screen of an indexed PNG with it pixel by
# pixel; shows_within PNG SECONDS is true once the window shows that picture
# (a replay has come to its end), false, saying how it differs, if it does
# not within SECONDS; paused_banner RGB is true when it shows the pause's
# banner; pause_game presses P until the window shows that banner, up to
# five times (a P in Get Ready's second is not taken), the picture left in
# $work/window.rgb, and is false when it never does.
#
# in_futex is true while the game's main thread sleeps in futex, as it does
# while a tune holds the game; wait_for_tune waits up to 30 s for three such
# readings in a row and fails otherwise.

# shellcheck source=tests/support/xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
xvfb_pid=""
game_pid=""
trap stop_game_and_xvfb EXIT

start_focused_game() {
    start_game "$@"
    # shellcheck disable=SC2154  # $window is set by start_game
    xdotool windowfocus --sync "$window" || fail "cannot give the window focus"
}

# A poll reads the latest byte, so a key must be held for a poll to see it.
tap() { xdotool keydown "$1"; sleep 0.06; xdotool keyup "$1"; sleep 0.3; }

# The screen's 320 x 200 colour indices from an indexed PNG, and the window's
# picture (960 x 720: each screen pixel 3 window pixels wide, 3.6 tall, the
# middle of its block in its palette colour exactly), compared pixel by pixel.
same_picture() { # PNG WINDOW_RGB
    # shellcheck disable=SC2154  # $work is set by the test that sources this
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

shows_within() { # PNG SECONDS
    local until_s=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$until_s" ]; do
        capture "$work/shown.rgb"
        same_picture "$1" "$work/shown.rgb" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    same_picture "$1" "$work/shown.rgb"
}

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

pause_game() {
    for _ in 1 2 3 4 5; do
        xdotool keydown p
        sleep 0.2
        xdotool keyup p
        sleep 1
        capture "$work/window.rgb"
        paused_banner "$work/window.rgb" && return 0
    done
    return 1
}

# The game is in a tune's wait while its main thread sleeps in futex (a
# condition variable) rather than in its wait for X events.
case $(uname -m) in
    x86_64) futex_call=202 ;;
    aarch64) futex_call=98 ;;
    *) futex_call="" ;;
esac

in_futex() {
    local call
    [ -n "$futex_call" ] || fail "no futex system call number known for $(uname -m)"
    # shellcheck disable=SC2154  # $game_pid is set by start_game
    read -r call _ <"/proc/$game_pid/syscall" || fail "cannot read what the game's main thread does"
    [ "$call" = "$futex_call" ]
}

wait_for_tune() {
    local in_tune=0 until_s=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$until_s" ] && [ "$in_tune" -lt 3 ]; do
        if in_futex; then in_tune=$((in_tune + 1)); else in_tune=0; fi
    done
    [ "$in_tune" -ge 3 ] || fail "the game did not wait for a tune within 30 s"
}
