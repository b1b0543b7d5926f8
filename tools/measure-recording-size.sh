#!/usr/bin/env bash
# Measures how large a recording grows with the keys pressed: a game played
# for SECONDS (default 60) while Left and Right are tapped in turn at each
# rate of RATES (default 0,0.5,1,2,4,6 taps a second; a tap holds its key
# 0.05 s), and one with Left held down the whole time, which the keyboard
# repeats; the bytes of each recording, and those bytes a minute.
#
#   tools/measure-recording-size.sh [-s SECONDS] [-r RATES] RUNNER [WINDOW]
#
# RUNNER (a build of plinkvort-headless) plays each from a script with
# --record; WINDOW (a build of plinkvort), when given, is played under an
# Xvfb of its own with SDL's dummy sound, its keys sent by xdotool, recorded
# with --record and ended with SIGTERM. A game starts from the title with
# Enter, 2 s in. It is a measurement, not a test: it reports, it checks
# nothing. Needs python3, and for the window Xvfb and xdotool
# (tools/install-deps.sh test).
set -euo pipefail

seconds=60
rates=0,0.5,1,2,4,6
usage() { echo "usage: $0 [-s SECONDS] [-r RATES] RUNNER [WINDOW]" >&2; exit 2; }
while getopts "s:r:" option; do
    case $option in
        s) seconds=$OPTARG ;;
        r) rates=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
runner=$1
window=${2:-}
for program in "$runner" ${window:+"$window"}; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 2; }
done
IFS=, read -r -a rate_list <<<"$rates"
rate_list+=(held)

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The moments of the taps at RATE a second, from 3 s on for SECONDS, one a
# line: the key and the time; "held" holds Left from 3 s to the end.
taps() {
    python3 - "$1" "$seconds" <<'EOF'
import sys
rate, seconds = sys.argv[1], float(sys.argv[2])
if rate == "held":
    print("left 3 %.3f" % (3 + seconds))
elif float(rate) > 0:
    step, t, i = 1 / float(rate), 3.0, 0
    while t + 0.05 < 3 + seconds:
        print("%s %.3f %.3f" % (("left", "right")[i % 2], t, t + 0.05))
        t, i = t + step, i + 1
EOF
}

# A script for the runner: Enter at 2 s, the taps, the end at 3 s + SECONDS.
script() {
    printf 'at 2\ntap enter\n'
    taps "$1" | while read -r key down up; do printf 'at %s\npress %s\nat %s\nrelease %s\n' "$down" "$key" "$up" "$key"; done
    printf 'at %s\nend\n' "$(awk -v s="$seconds" 'BEGIN { print 3 + s }')"
}

# start_xvfb WORK: an Xvfb of its own, DISPLAY at it, SDL's dummy sound.
# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../tests/support/xvfb.sh"

# The window played and recorded at RATE into FILE, its keys sent in real time.
play_window() {
    local rate=$1 file=$2 id="" start
    "$window" --record "$file" >/dev/null 2>"$work/window.err" &
    game_pid=$!
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name '^PlinkVORT$' 2>/dev/null | tail -n1 || true)
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "$0: no window: $(cat "$work/window.err")" >&2; exit 1; }
    xdotool windowfocus --sync "$id"
    start=$(date +%s.%N)
    at() { sleep "$(awk -v s="$start" -v t="$1" -v n="$(date +%s.%N)" 'BEGIN { d = s + t - n; print (d > 0 ? d : 0) }')"; }
    at 2
    xdotool keydown Return
    sleep 0.06
    xdotool keyup Return
    while read -r key down up; do
        key=${key^}
        at "$down"
        xdotool keydown "$key"
        at "$up"
        xdotool keyup "$key"
    done < <(taps "$rate")
    at "$(awk -v s="$seconds" 'BEGIN { print 3 + s }')"
    kill -TERM "$game_pid"
    wait "$game_pid" || true
    game_pid=""
}

printf '%-44s %6s %8s %8s %10s\n' program taps_s seconds bytes bytes_min
for program in "$runner" ${window:+"$window"}; do
    [ "$program" = "$window" ] && [ -z "$xvfb_pid" ] && start_xvfb "$work"
    for rate in "${rate_list[@]}"; do
        file=$work/$rate.pvr
        if [ "$program" = "$runner" ]; then
            script "$rate" >"$work/$rate.script"
            "$runner" --record "$file" "$work/$rate.script" >/dev/null
        else
            play_window "$rate" "$file"
        fi
        bytes=$(stat -c %s "$file")
        printf '%-44s %6s %8s %8s %10s\n' "$program" "$rate" "$seconds" "$bytes" \
            "$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { printf "%.0f", b * 60 / (s + 3) }')"
    done
done
