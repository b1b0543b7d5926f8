#!/usr/bin/env bash
# The window as the desktop sees it, under a virtual X server: its class is
# the application id of the desktop entry, it carries the game's icon (the
# pixels of the installed 64 x 64 PNG), and --window and --fullscreen give it
# the size asked for, or ask the window manager for the whole display (there
# is none here to grant it: the request sent to the root window is what shows).
#   window_identity_test.sh PLINKVORT APP_ID ICON_64_PNG
set -uo pipefail
game=$1
app_id=$2
icon_png=$3
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
xev_pid=""

cleanup() {
    [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null
    stop_game_and_xvfb
}
trap cleanup EXIT


# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
require_tools Xvfb xdotool xwininfo xprop xev convert od
start_xvfb "$work"
unset SDL_VIDEO_X11_WMCLASS

# Starts the game with the given arguments and waits for its window to be
# mapped at the given size (any: whatever size).
start_game() {
    local want=$1
    shift
    "$game" "$@" >"$work/out" 2>"$work/err" &
    game_pid=$!
    window=""
    size=""
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ($*) ended before its window appeared"
        window=$(xdotool search --name '^PlinkVORT$' 2>/dev/null | head -n1)
        if [ -n "$window" ]; then
            size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
            [ "$size" = "$want" ] || [ "$want" = any ] && return
        fi
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window titled PlinkVORT appeared ($*)"
    fail "the window ($*) is $size, not $want"
}

stop_game() {
    kill -TERM "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

# Requests to a window manager reach the root window as client messages.
xev -root -event substructure >"$work/root_events" 2>&1 &
xev_pid=$!
sleep 0.5
asks_for_state() { grep -A1 "ClientMessage event.*window $(printf '0x%x' "$1")," "$work/root_events" | grep -q '(_NET_WM_STATE)'; }

start_game 640x480 --window 640x480
class=$(xprop -id "$window" WM_CLASS)
[[ $class == *"\"$app_id\""* ]] || fail "the window's class is not $app_id: $class"
echo "--window 640x480: a 640x480 window; $class"

# _NET_WM_ICON: width, height, then one ARGB number per pixel.
xprop -id "$window" -notype 32c _NET_WM_ICON | tr -d ',' | tr ' ' '\n' | grep -E '^[0-9]+$' >"$work/icon.txt"
[ "$(head -n2 "$work/icon.txt" | tr '\n' ' ')" = "64 64 " ] || fail "no 64 x 64 icon on the window"
convert "$icon_png" -depth 8 "rgba:$work/icon.rgba" || fail "cannot read $icon_png"
od -An -v -tu1 -w4 "$work/icon.rgba" | awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }' >"$work/png.txt"
tail -n +3 "$work/icon.txt" | cmp -s - "$work/png.txt" || fail "the window's icon differs from $icon_png"
echo "icon: the 64 x 64 pixels of $icon_png"
sleep 0.3
asks_for_state "$window" && fail "the window asked for the whole display without --fullscreen"
stop_game

start_game any --fullscreen
asked=no
for _ in $(seq 50); do
    asks_for_state "$window" && { asked=yes; break; }
    sleep 0.1
done
[ "$asked" = yes ] || fail "--fullscreen sent no _NET_WM_STATE request"
echo "--fullscreen: the window asks the window manager for the whole display"
stop_game
