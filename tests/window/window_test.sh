#!/usr/bin/env bash
# The real window binary under a virtual X server: it opens its 960 x 720
# window titled "PlinkVORT", shows the start-up drawing in its exact colours,
# and ends with status 0 when the window is closed and when it gets SIGTERM.
#   window_test.sh PLINKVORT CLOSE_WINDOW
set -uo pipefail
game=$1
close_window=$2
work=$(mktemp -d)
xvfb_pid=""
game_pid=""

cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/err" ] && { echo "--- the game's stderr:" >&2; cat "$work/err" >&2; }
    exit 1
}

for tool in Xvfb xdotool xwininfo import od; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh test)"
done

# A display number of its own: the server picks a free one and reports it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy

start_game() {
    "$game" >"$work/out" 2>"$work/err" &
    game_pid=$!
    window=""
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
        window=$(xdotool search --name '^PlinkVORT$' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window titled PlinkVORT appeared"
}

# Waits up to 10 s for the game to end and checks its status.
expect_exit() {
    local how=$1 status
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after $how"
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $how"
}

start_game
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 960 ] && [ "$height" = 720 ] || fail "window is ${width}x$height, not 960x720"

# Screen pixel (x, y) is 3 window pixels wide and 3.6 tall; the middle of its
# block shows its palette colour exactly. The start-up drawing: the ball at
# (130, 155) in its box of colour 198 and the paddle at (160, 188) on black.
expected=(
    "0 0 0 0 0"          # black background
    "300 10 0 0 0"
    "130 155 202 202 202"  # ball centre, colour 29
    "126 151 0 32 65"      # corner of the ball's box, colour 198
    "130 152 45 45 45"     # top of the ball's outer ring, colour 19
    "145 186 81 81 81"     # paddle edge, colour 22
    "146 187 130 130 130"  # paddle bevel, colour 25
    "150 188 162 162 162"  # paddle middle line, colour 27
    "159 188 125 0 255"    # beside the centre mark, colour 34
    "160 188 0 0 255"      # centre mark, colour 32
)
pixel_at() {
    local x=$1 y=$2
    od -An -tu1 -v -j $(((y * 960 + x) * 3)) -N3 "$work/shot.rgb" | tr -s ' ' | sed 's/^ //'
}
check_picture() {
    import -window "$window" -depth 8 "rgb:$work/shot.rgb" 2>/dev/null || return 1
    [ "$(stat -c %s "$work/shot.rgb")" -eq $((960 * 720 * 3)) ] || return 1
    mismatches=""
    for entry in "${expected[@]}"; do
        read -r x y r g b <<<"$entry"
        local seen
        seen=$(pixel_at $((3 * x + 1)) $(((36 * y + 18) / 10)))
        [ "$seen" = "$r $g $b" ] || mismatches+=" ($x,$y) shows $seen, not $r $g $b;"
    done
    [ -z "$mismatches" ]
}
shown=no
for _ in $(seq 50); do
    check_picture && { shown=yes; break; }
    sleep 0.2
done
[ "$shown" = yes ] || fail "the window does not show the start-up drawing:$mismatches"

"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed"

start_game
kill -TERM "$game_pid"
expect_exit "SIGTERM"
echo "window test passed"
