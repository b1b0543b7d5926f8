#!/usr/bin/env bash
# Measures the window program at rest: CPU, wake-ups, memory and threads in
# each state of the game, and the time from launch to the first picture.
#
#   tools/measure-window.sh [-s SECONDS] [-r RUNS] PROGRAM...
#
# Each PROGRAM (a build of the window program, e.g. build-play/plinkvort) runs
# under an Xvfb of its own (1280 x 1024), all of them side by side so they
# share the machine's load; this is repeated RUNS times (default 3) and the
# medians are printed. Each run puts the game in these states, measuring each
# over SECONDS (default 10):
#   title      the title menu, its outline pulsing (at most 12 s: after 15 s
#              alone it would start the demonstration)
#   get ready  the "Get Ready!" banner (0.7 s of its one second)
#   paused     after P
#   quit       the "Quit? Y/N" prompt, after Q
#   play       the ball in play at speed 4 with Down held, which the play loop
#              reads but does not act on (at most 2 s: the ball is not
#              caught, and a lost ball would bring another "Get Ready!")
# CPU is the time all the program's threads ran, as a share of one core;
# wake-ups are all its threads' context switches; RSS and threads are read at
# the end of the state. Sound: none unless SDL_AUDIODRIVER says otherwise
# (dummy or disk stand in for a sound device). It is a measurement, not a
# test: it reports, it checks nothing.
# Needs Xvfb, xdotool, cmp, awk and /proc (tools/install-deps.sh test).
set -euo pipefail

seconds=10
runs=3
while getopts "s:r:" option; do
    case $option in
        s) seconds=$OPTARG ;;
        r) runs=$OPTARG ;;
        *) echo "usage: $0 [-s SECONDS] [-r RUNS] PROGRAM..." >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-s SECONDS] [-r RUNS] PROGRAM..." >&2; exit 2; }
for program in "$@"; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 2; }
done
for tool in Xvfb xdotool cmp awk; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (tools/install-deps.sh test)" >&2; exit 2; }
done

work=$(mktemp -d)
children=()
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

now_ns() { date +%s%N; }

# Run time (ns) and context switches of all the threads of process $1.
sample() {
    local run=0 switches=0 task value
    for task in /proc/"$1"/task/*; do
        read -r value _ <"$task/schedstat" 2>/dev/null || continue
        run=$((run + value))
        switches=$((switches + $(awk '/ctxt_switches/ {n += $2} END {print n + 0}' "$task/status" 2>/dev/null || echo 0)))
    done
    echo "$run $switches"
}

# Measures process $1 for $2 seconds; appends "state cpu% wakeups/s rss_mb threads" to $3.
measure() {
    local pid=$1 length=$2 out=$3 state=$4 start end t0 t1
    start=$(sample "$pid")
    t0=$(now_ns)
    sleep "$length"
    end=$(sample "$pid")
    t1=$(now_ns)
    awk -v s="$start" -v e="$end" -v t0="$t0" -v t1="$t1" -v state="$state" \
        -v rss="$(awk '/VmRSS/ {print $2}' /proc/"$pid"/status)" \
        -v threads="$(awk '/Threads/ {print $2}' /proc/"$pid"/status)" '
        BEGIN {
            split(s, a, " "); split(e, b, " "); wall = (t1 - t0) / 1e9
            printf "%s %.2f %.0f %.1f %d\n", state, 100 * (b[1] - a[1]) / 1e9 / wall, (b[2] - a[2]) / wall, rss / 1024, threads
        }' >>"$out"
}

key() {  # key NAME: held for 0.2 s, as a player's press
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

# One run of program $1, results in file $2.
one_run() {
    local program=$1 out=$2 dir xvfb game frame launched shown window
    dir=$(mktemp -d "$work/run.XXXX")
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp -fbdir "$dir" 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    frame=$dir/Xvfb_screen0
    for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    # The pointer out of the window's way; the screen as it is before the game.
    xdotool mousemove 0 0
    sleep 0.2
    cp "$frame" "$dir/before"

    launched=$(now_ns)
    "$program" >/dev/null 2>"$dir/err" &
    game=$!
    until ! cmp -s "$frame" "$dir/before"; do
        kill -0 "$game" 2>/dev/null || { echo "$program ended: $(cat "$dir/err")" >&2; kill "$xvfb"; return 1; }
    done
    shown=$(now_ns)
    echo "first_picture $(((shown - launched) / 1000000))" >>"$out"

    # The window that stays (SDL may make a new one right after start-up).
    window=""
    local same=0 id
    for _ in $(seq 100); do
        id=$(xdotool search --name '^PlinkVORT$' 2>/dev/null | tail -n1 || true)
        if [ -n "$id" ] && [ "$id" = "$window" ]; then same=$((same + 1)); else same=0; window=$id; fi
        [ "$same" -ge 3 ] && break
        sleep 0.1
    done
    xdotool windowfocus --sync "$window"

    local title=$seconds
    [ "$(awk -v s="$seconds" 'BEGIN {print (s > 12)}')" = 1 ] && title=12
    sleep 0.5
    measure "$game" "$title" "$out" title
    key Return
    sleep 0.1
    measure "$game" 0.7 "$out" get_ready
    sleep 0.3
    key p
    sleep 0.3
    measure "$game" "$seconds" "$out" paused
    key p
    sleep 0.1
    key q
    sleep 0.3
    measure "$game" "$seconds" "$out" quit
    key n
    local play=$seconds
    [ "$(awk -v s="$seconds" 'BEGIN {print (s > 2)}')" = 1 ] && play=2
    xdotool keydown Down
    sleep 0.1
    measure "$game" "$play" "$out" play
    xdotool keyup Down
    kill "$game"
    wait "$game" 2>/dev/null || true
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
}

echo "method: ${runs} runs of the programs side by side, each under its own Xvfb 1280x1024x24;"
echo "        states of ${seconds} s (title at most 12 s, get ready 0.7 s, play at most 2 s); medians"
echo "sound:  SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-(not set)}; load average $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
for run in $(seq "$runs"); do
    children=()
    index=0
    for program in "$@"; do
        index=$((index + 1))
        one_run "$program" "$work/result.$index" &
        children+=($!)
    done
    for pid in "${children[@]}"; do wait "$pid" || echo "a run failed" >&2; done
done
children=()

index=0
for program in "$@"; do
    index=$((index + 1))
    echo
    echo "$program"
    awk '
        function median(list,   n, i, j, t, v) {
            n = split(list, v, " ")
            for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        $1 == "first_picture" { first = first " " $2; next }
        {
            if (!($1 in cpu)) order[++states] = $1
            cpu[$1] = cpu[$1] " " $2; wake[$1] = wake[$1] " " $3; rss[$1] = rss[$1] " " $4; threads[$1] = threads[$1] " " $5
        }
        END {
            printf "first picture: %s ms after launch\n", median(first)
            printf "%-10s %8s %12s %8s %8s\n", "state", "CPU %", "wake-ups/s", "RSS MB", "threads"
            for (i = 1; i <= states; i++) {
                s = order[i]
                printf "%-10s %8.2f %12.0f %8.1f %8d\n", s, median(cpu[s]), median(wake[s]), median(rss[s]), median(threads[s])
            }
        }' "$work/result.$index"
done
