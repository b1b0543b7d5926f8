#!/usr/bin/env bash
# How soon the window program ends when asked to, whatever its sound server
# does. For each case of the server and each way of asking, the time from
# the asking to the end of the process, in milliseconds, or "never" when it
# is still running LIMIT seconds later (it is then killed).
#
#   tools/measure-window-ends.sh [-l LIMIT] [-c CASES] [-w WAYS] PROGRAM CLOSE_WINDOW
#
# PROGRAM is a build of the window program (build/plinkvort), CLOSE_WINDOW
# the tests' helper that asks a window to close as a window manager's close
# button does (build/tests/support/close_window). CASES, a comma list
# (default all):
#   mute      PULSE_SERVER names a socket that takes the connection and never
#             answers
#   stopped   a PulseAudio server of its own, stopped with SIGSTOP before the
#             game starts
#   restarts  a PulseAudio server of its own, killed and started again 20
#             times while a game plays its sounds
# WAYS, a comma list (default all): exit (the title's Exit, Down Down Enter;
# in a game Q and Y first, back to the title), close (the window closed),
# term (SIGTERM). Each pair runs in a window of its own under one Xvfb. It is
# a measurement, not a test: it reports, it checks nothing.
# Needs Xvfb, xdotool, xwininfo, python3 and pulseaudio.
set -euo pipefail

usage() {
    echo "usage: $0 [-l LIMIT] [-c mute,stopped,restarts] [-w exit,close,term] PROGRAM CLOSE_WINDOW" >&2
    exit 2
}
limit=10
cases="mute,stopped,restarts"
ways="exit,close,term"
while getopts "l:c:w:" option; do
    case $option in
        l) limit=$OPTARG ;;
        c) cases=$OPTARG ;;
        w) ways=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then usage; fi
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
close_window=$2
for tool in Xvfb xdotool xwininfo python3 pulseaudio; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
chmod 700 "$work"
xvfb_pid="" game_pid="" server_pid="" mute_pid=""
cleanup() {
    for pid in "$game_pid" "$mute_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
    done
    if [ -n "$server_pid" ]; then
        kill -CONT "$server_pid" 2>/dev/null
        kill -KILL "$server_pid" 2>/dev/null
    fi
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
unset SDL_VIDEODRIVER WAYLAND_DISPLAY SDL_AUDIODRIVER
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG=$work/client.conf

now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_server() {
    HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work pulseaudio --daemonize=no -n --use-pid-file=no \
        --exit-idle-time=-1 --realtime=no --high-priority=no --log-target=stderr \
        --load="module-null-sink sink_name=sink rate=48000 channels=1" \
        "--load=module-native-protocol-unix socket=$work/native auth-anonymous=1" 2>>"$work/server.log" &
    server_pid=$!
    for _ in $(seq 100); do [ -S "$work/native" ] && return 0; sleep 0.1; done
    echo "$0: the sound server did not start" >&2
    exit 1
}

stop_server() {
    [ -n "$server_pid" ] || return 0
    kill -CONT "$server_pid" 2>/dev/null || true
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
    rm -f "$work/native"
}

# A socket that takes every connection and never says a word.
start_mute() {
    python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1]); s.listen(8)
held = []
while True:
    c, _ = s.accept(); held.append(c)
' "$work/mute" &
    mute_pid=$!
    for _ in $(seq 100); do [ -S "$work/mute" ] && return 0; sleep 0.1; done
}

start_game() {
    "$game" >"$work/out" 2>"$work/err" &
    game_pid=$!
    # The window that stays (SDL may make a new one right after start-up).
    window=""
    local same=0 id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name '^PlinkVORT$' 2>/dev/null | tail -n1 || true)
        if [ -n "$id" ] && [ "$id" = "$window" ]; then same=$((same + 1)); else same=0; window=$id; fi
        [ "$same" -ge 3 ] && break
        sleep 0.1
    done
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

tap() { xdotool keydown "$1"; sleep 0.06; xdotool keyup "$1"; sleep 0.3; }

# Asks the game to end the way named; the time of the asking is taken last.
ask() {
    case $1 in
        exit)
            if [ "$in_game" = yes ]; then tap q; tap y; sleep 1; fi
            tap Down
            tap Down
            asked=$(now_ms)
            xdotool keydown Return
            sleep 0.06
            xdotool keyup Return
            ;;
        close)
            asked=$(now_ms)
            "$close_window" "$window"
            ;;
        term)
            asked=$(now_ms)
            kill -TERM "$game_pid"
            ;;
    esac
}

# The time from the asking to the end, or "never", in $ended_after.
until_end() {
    local deadline=$(($(now_ms) + limit * 1000))
    while kill -0 "$game_pid" 2>/dev/null; do
        if [ "$(now_ms)" -ge "$deadline" ]; then
            kill -KILL "$game_pid" 2>/dev/null
            wait "$game_pid" 2>/dev/null || true
            game_pid=""
            ended_after=never
            return
        fi
        sleep 0.01
    done
    local ended
    ended=$(now_ms)
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
    ended_after="$((ended - asked)) ms"
}

restart_server_20_times() {
    for _ in $(seq 20); do
        sleep 0.4
        stop_server
        sleep 0.2
        start_server
    done
}

IFS=, read -r -a case_list <<<"$cases"
IFS=, read -r -a way_list <<<"$ways"
printf '%-10s %-6s %s\n' case way "asked to end, to the process's end"
for case in "${case_list[@]}"; do
    for way in "${way_list[@]}"; do
        in_game=no
        case $case in
            mute)
                start_mute
                export PULSE_SERVER=unix:$work/mute
                start_game
                sleep 3
                ;;
            stopped)
                start_server
                kill -STOP "$server_pid"
                export PULSE_SERVER=unix:$work/native
                start_game
                sleep 3
                ;;
            restarts)
                start_server
                export PULSE_SERVER=unix:$work/native
                start_game
                tap Return  # a game starts: the ball's sounds
                in_game=yes
                # The restarts run in this shell's own functions, so the
                # server's pid stays known: they are done before the asking.
                restart_server_20_times
                ;;
            *) usage ;;
        esac
        ask "$way"
        until_end
        printf '%-10s %-6s %s\n' "$case" "$way" "$ended_after"
        if [ -n "$mute_pid" ]; then
            kill -KILL "$mute_pid" 2>/dev/null || true
            wait "$mute_pid" 2>/dev/null || true
            mute_pid=""
        fi
        rm -f "$work/mute"
        stop_server
    done
done
