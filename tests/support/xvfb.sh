# shellcheck shell=bash
# Sourced by the tests that run the window under a virtual X server.
# start_xvfb WORK starts one on a display number of its own (the server picks a
# free one and reports it) that does not reset when its last client leaves,
# waits until it answers, and points DISPLAY at it, with SDL on X11 and the
# dummy audio driver. Sets xvfb_pid, for the caller's cleanup; calls the
# fail when the server does not come up.
#
# fail MESSAGE ends the test with the message, and the game's stderr when the
# test kept it in $work/err; require_tools TOOL... fails naming a tool that is
# not installed.
#
# stop_game_and_xvfb, the tests' exit trap, kills the game ($game_pid) and the
# server ($xvfb_pid) where they run and removes $work.
#
# start_game ARGS... starts $game with ARGS (its output in $work/out and
# $work/err), sets game_pid, and sets window once the game's one window has
# stayed.
#
# expect_exit HOW [STATUS] waits up to 10 s for the game to end after HOW and
# checks that it ended with STATUS (0 unless given).
fail() {
    echo "FAIL: $*" >&2
    [ -s "${work:-}/err" ] && { echo "--- the game's stderr:" >&2; cat "$work/err" >&2; }
    exit 1
}

require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh test)"
    done
}

start_xvfb() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    # shellcheck disable=SC2034  # read by the caller's cleanup
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
    for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
    xwininfo -root >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY
    export SDL_AUDIODRIVER=dummy
}

# The window that stays is the game's: SDL may destroy its first window right
# after start-up and make another (as it does to draw through OpenGL), so one
# single window must be seen, mapped, five times in a row, 0.1 s apart.
start_game() {
    # shellcheck disable=SC2154  # $game is set by the test that sources this
    "$game" "$@" >"$work/out" 2>"$work/err" &
    game_pid=$!
    window=""
    local seen=0 ids
    for _ in $(seq 150); do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
        ids=$(xdotool search --onlyvisible --name '^PlinkVORT$' 2>/dev/null)
        if [ -n "$ids" ] && [ "$(wc -l <<<"$ids")" -eq 1 ] && [ "$ids" = "$window" ]; then
            seen=$((seen + 1))
        else
            seen=0
            window=$ids
        fi
        [ "$seen" -ge 4 ] && break
        sleep 0.1
    done
    [ "$seen" -ge 4 ] || fail "no single window titled PlinkVORT stayed (last seen: ${window:-none})"
}

expect_exit() {
    local how=$1 want=${2:-0} status
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after $how"
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" -eq "$want" ] || fail "the game ended with status $status after $how, not $want"
}

stop_game_and_xvfb() {
    [ -n "${game_pid:-}" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "${work:?}"
}
