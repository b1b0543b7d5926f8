#!/usr/bin/env bash
# The real window binary under a virtual X server: it opens its 960 x 720
# window titled "PlinkVORT", shows the game's picture in its exact colours,
# stands still while it has lost focus, keeps it laid out for the window when
# full screen is asked for and not given, survives being made far larger than
# the display, and ends with status 0 when the window is closed, when another
# program destroys it and when it gets SIGTERM, and never waits on a
# controller mapping file that is a FIFO.
#   window_test.sh PLINKVORT CLOSE_WINDOW PLINKVORT_HEADLESS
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

# The game is started twice: the server must not reset in between.
require_tools Xvfb xdotool xwininfo import convert od awk
start_xvfb "$work"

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
# Waits up to 5 s for the window to show the game's picture exactly. Up
# first, held long enough for a busy machine's game to read it: at the
# title's first item it moves nothing, however often it is read, and starts
# the title's 15 s afresh, so that however slowly the test goes through its
# steps the demonstration never starts in the middle of them.
expect_picture() {
    local shown=no
    xdotool keydown Up sleep 0.3 keyup Up || fail "could not press Up"
    for _ in $(seq 25); do
        check_picture && { shown=yes; break; }
        sleep 0.2
    done
    [ "$shown" = yes ] || fail "the window does not show the game's picture$1: $(cat "$work/mismatches.txt")"
}
expect_picture ""

# While the window has focus the title's outline pulses; while another window
# has it the game is suspended and its picture stands still.
shot_of_window() { import -window "$window" -depth 8 "rgb:$1" 2>/dev/null || fail "cannot capture the window"; }
picture_changes_within() { # TENTHS of a second: a capture every 0.1 s differs from the first
    local end
    shot_of_window "$work/first.rgb"
    end=$(($(date +%s%N) + $1 * 100000000))
    while [ "$(date +%s%N)" -lt "$end" ]; do
        sleep 0.1
        shot_of_window "$work/next.rgb"
        cmp -s "$work/first.rgb" "$work/next.rgb" || return 0
    done
    return 1
}
root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$window" || fail "cannot give the window focus"
picture_changes_within 15 || fail "the title does not pulse while the window has focus"
xdotool windowfocus --sync "$root" || fail "cannot take focus from the window"
sleep 1
picture_changes_within 10 && fail "the picture still changes while the window has lost focus"
xdotool windowfocus --sync "$window"
picture_changes_within 20 || fail "the game did not carry on when the window got focus back"

# There is no window manager here: F11 asks for full screen and is not given
# it, and the window keeps its size. The picture stays laid out for the window
# as it is, through F11 and back again.
for toggle in "after F11" "after F11 again"; do
    xdotool key F11 || fail "could not press F11"
    sleep 0.5
    expect_picture " $toggle"
done

# Full screen and back in quick succession and resized twice, while busy
# loops load every core: however late and in whatever order the window
# system's events come, the next presentations show the whole picture.
busy=()
for _ in $(seq $((2 * $(nproc)))); do
    sh -c 'while :; do :; done' &
    busy+=($!)
done
xdotool key F11 key F11 || fail "could not press F11"
xdotool windowsize "$window" 700 500 || fail "could not resize the window"
sleep 0.3
xdotool key F11 sleep 0.05 key F11 || fail "could not press F11"
xdotool windowsize "$window" 960 720 || fail "could not resize the window"
sleep 1
kill "${busy[@]}"
wait "${busy[@]}" 2>/dev/null
expect_picture " after full screen and resizes under load"

"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed"

# Far larger than the display (as another program may make it): the window
# is brought back within the display and the game carries on.
start_game
xdotool windowsize "$window" 32767 32767 || fail "could not resize the window"
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the game ended when its window was made 32767 x 32767: $(cat "$work/err")"
geometry=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
if [ "$width" -gt 1280 ] || [ "$height" -gt 1024 ]; then fail "the window stayed ${width}x$height, beyond the 1280x1024 display"; fi

# Destroyed by another program: the game ends as a closed window does, with
# a short note.
xdotool windowclose "$window" || fail "could not destroy the window"
expect_exit "another program destroyed its window"
note=$(cat "$work/err")
[ "$note" = "plinkvort: the window was closed by another program" ] || fail "unexpected messages after the window was destroyed: $note"

start_game
kill -TERM "$game_pid"
expect_exit "SIGTERM"

# Started full screen without a window manager to make it so.
start_game --fullscreen
expect_picture " started with --fullscreen"
"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed"

# A controller mapping file that is a FIFO nobody writes to: named and
# skipped, never waited on, and the window still closes at once.
mkfifo "$work/fifo"
SDL_GAMECONTROLLERCONFIG_FILE=$work/fifo start_game
for _ in $(seq 50); do grep -q "controller mappings" "$work/err" && break; sleep 0.1; done
grep -qxF "plinkvort: cannot read the controller mappings in '$work/fifo' (not a regular file)" "$work/err" ||
    fail "no word of the FIFO named as the mapping file"
"$close_window" "$window" || fail "could not send the close request"
expect_exit "its window was closed, its mapping file a FIFO"

# The display goes away (the X server ends, as at logout) while the speaker's
# silent player runs: the game ends as a closed window does, with a short note.
SDL_AUDIODRIVER=no-such-driver start_game
kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
expect_exit "the display went away"
grep -qx "plinkvort: the display went away" "$work/err" || fail "no note that the display went away: $(cat "$work/err")"
echo "window test passed"
