#!/usr/bin/env bash
# The real window binary under a virtual X server: it opens its 960 x 720
# window titled "PlinkVORT", shows the game's picture in its exact colours,
# and ends with status 0 when the window is closed and when it gets SIGTERM.
#   window_test.sh PLINKVORT CLOSE_WINDOW PLINKVORT_HEADLESS
set -uo pipefail
game=$1
close_window=$2
headless=$3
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

for tool in Xvfb xdotool xwininfo import convert od awk; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh test)"
done

# The game is started twice: the server must not reset in between.
# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
start_xvfb "$work"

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

# What the window must show comes from the headless runner, which runs the
# same game code: shots of its screen over the first seconds. The pixels that
# keep one colour in all of them are the ones the window must show exactly.
shots=()
for t in 0.5 1 1.5 2 2.5 3 3.5 4 4.5 5; do
    printf 'at %s\nshot %s\n' "$t" "$work/headless_$t.png" >>"$work/script"
    shots+=("$work/headless_$t")
done
echo end >>"$work/script"
"$headless" "$work/script" >/dev/null 2>"$work/headless.err" || fail "the headless run failed: $(cat "$work/headless.err")"
for shot in "${shots[@]}"; do
    convert "$shot.png" -depth 8 "rgb:$shot.rgb" || fail "cannot read $shot.png"
    od -An -v -tu1 -w3 "$shot.rgb" >"$shot.txt"
done
awk '{ key = $1 " " $2 " " $3 }
     FNR == 1 { file++ }
     file == 1 { colour[FNR] = key; next }
     colour[FNR] != key { colour[FNR] = "changes" }
     END {
         for (i = 1; i <= 64000; i++) if (colour[i] != "changes") print i - 1, colour[i]
     }' "${shots[@]/%/.txt}" >"$work/stable.txt"
stable_count=$(wc -l <"$work/stable.txt")
colour_count=$(awk '{print $2, $3, $4}' "$work/stable.txt" | sort -u | wc -l)
if [ "$stable_count" -lt 1000 ] || [ "$colour_count" -lt 2 ]; then
    fail "the game's first seconds hold too little still picture to check ($stable_count pixels, $colour_count colours)"
fi

start_game
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
if [ "$width" != 960 ] || [ "$height" != 720 ]; then fail "window is ${width}x$height, not 960x720"; fi

# Screen pixel (x, y) is 3 window pixels wide and 3.6 tall; the middle of its
# block shows its palette colour exactly.
check_picture() {
    import -window "$window" -depth 8 "rgb:$work/window.rgb" 2>/dev/null || return 1
    [ "$(stat -c %s "$work/window.rgb")" -eq $((960 * 720 * 3)) ] || return 1
    od -An -v -tu1 -w3 "$work/window.rgb" >"$work/window.txt"
    awk 'FNR == NR { want[$1] = $2 " " $3 " " $4; wanted++; next }
         {
             i = FNR - 1; wx = i % 960; wy = int(i / 960)
             if (wx % 3 != 1) next
             x = (wx - 1) / 3; y = int(10 * wy / 36)
             if (int((36 * y + 18) / 10) != wy) next
             n = y * 320 + x
             if (!(n in want)) next
             checked++
             seen = $1 " " $2 " " $3
             if (seen != want[n] && bad++ < 5) print "(" x "," y ") shows " seen ", not " want[n]
         }
         END {
             if (checked != wanted) { print "only " checked " of " wanted " pixels found in the window"; exit 1 }
             if (bad) print bad " of " checked " pixels differ"
             exit (bad > 0)
         }' \
        "$work/stable.txt" "$work/window.txt" >"$work/mismatches.txt"
}
shown=no
for _ in $(seq 25); do
    check_picture && { shown=yes; break; }
    sleep 0.2
done
[ "$shown" = yes ] || fail "the window does not show the game's picture: $(cat "$work/mismatches.txt")"

"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed"

start_game
kill -TERM "$game_pid"
expect_exit "SIGTERM"
echo "window test passed"
