#!/usr/bin/env bash
# Measures the window program at rest: CPU, wake-ups, memory and threads in
# each state of the game, beside those of the sound server it plays to, and
# the time from launch to the first picture.
#
#   tools/measure-window.sh [-s SECONDS] [-r RUNS] [-d FIRST-LAST] [-a SOUNDS] PROGRAM...
#
# Each PROGRAM (a build of the window program, e.g. build-play/plinkvort) runs
# once for each sound in SOUNDS (a comma list, default "none,dummy,pulse"):
#   none      no sound device (SDL_AUDIODRIVER names a driver that is not there)
#   dummy     SDL's dummy driver, which takes the samples and plays nothing
#   pulse     a PulseAudio server of its own (a null sink, suspended while no
#             stream plays as a desktop's server suspends its card, a socket in
#             its own runtime folder, no system or user configuration)
#   pipewire  PipeWire with its PulseAudio server and WirePlumber, of its own
#             (and a session bus of their own); the server's figures are those
#             of the four
# All of them run side by side, each under an Xvfb of its own (1280 x 1024),
# so that they share the machine's load; this is repeated RUNS times (default
# 3) and the medians are printed. Xvfb picks a free display itself
# (-displayfd) unless -d names the range of display numbers to take them from.
# Each run puts the game in these states, measuring each over SECONDS
# (default 10):
#   title       the title menu, its outline pulsing (at most 12 s: after 15 s
#               alone it starts the demonstration)
#   demo        the demonstration: the game plays itself at speed 6, the paddle
#               steered under the ball, with the paddle's, walls' and bricks'
#               sounds
#   unfocused   the title with another window focused: the game suspended
#   get_ready   the "Get Ready!" banner at the start of a game (0.7 s)
#   paused      after P
#   quit        the "Quit? Y/N" prompt, after Q
#   play        the ball in play at speed 4 with Down held, which the play loop
#               reads but does not act on (at most 2 s)
#   after_tune  "Get Ready!" after a lost ball, from 0.3 s to 0.9 s after the
#               banner appeared (it stays 1 s), once the lost ball's tune has
#               ended; the banner is the first stretch of 0.25 s with nothing
#               drawn after play
# A PROGRAM named lbreakout2 is another game: it is measured at its menu only
# (state "menu", SECONDS).
# CPU is the time all the program's threads ran, as a share of one core;
# wake-ups are all its threads' context switches; the server's are those of
# its processes, measured over the same time (a thread that ends during a
# state is left out of it). RSS and threads are read at the
# end of the state. It is a measurement, not a test: it reports, it checks
# nothing.
# Needs Xvfb, xdotool, xlogo, cmp, awk and /proc (tools/install-deps.sh test),
# and for its sound servers pulseaudio, or pipewire, pipewire-pulse,
# wireplumber and dbus-daemon (tools/install-deps.sh measure).
set -euo pipefail

usage() {
    echo "usage: $0 [-s SECONDS] [-r RUNS] [-d FIRST-LAST] [-a none,dummy,pulse,pipewire] PROGRAM..." >&2
    exit 2
}
seconds=10
runs=3
displays=""
sounds="none,dummy,pulse"
while getopts "s:r:d:a:" option; do
    case $option in
        s) seconds=$OPTARG ;;
        r) runs=$OPTARG ;;
        d) displays=$OPTARG ;;
        a) sounds=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
for program in "$@"; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 2; }
done
need=(Xvfb xdotool xlogo cmp awk)
IFS=, read -r -a sound_list <<<"$sounds"
for sound in "${sound_list[@]}"; do
    case $sound in
        none | dummy) ;;
        pulse) need+=(pulseaudio) ;;
        pipewire) need+=(pipewire pipewire-pulse wireplumber dbus-daemon) ;;
        *) echo "$0: no such sound: $sound" >&2; usage ;;
    esac
done
for tool in "${need[@]}"; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (tools/install-deps.sh measure)" >&2; exit 2; }
done
first_display=0
last_display=0
if [ -n "$displays" ]; then
    [[ $displays =~ ^([0-9]+)-([0-9]+)$ ]] || { echo "$0: -d wants FIRST-LAST, e.g. 100-199" >&2; exit 2; }
    first_display=${BASH_REMATCH[1]}
    last_display=${BASH_REMATCH[2]}
    [ "$first_display" -le "$last_display" ] || { echo "$0: -d: $displays is an empty range" >&2; exit 2; }
fi

work=$(mktemp -d)
children=()
cleanup() {
    for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

now_ns() { date +%s%N; }

# Run time (ns) and context switches of each thread of the processes named,
# as "tid:run:switches" words. A thread's figures only grow, so the change
# over a state is summed thread by thread: a thread that started meanwhile
# counts from zero, and one that ended meanwhile is left out (its last
# figures went with it), so no figure comes out negative. One awk a process,
# its complaints about a thread gone meanwhile dropped by closing its standard
# error rather than sending them to /dev/null: WirePlumber watches /dev, and
# every close of a file there opened for writing wakes it, so the script
# opens nothing there while any run measures.
sample() {
    local pid
    for pid in "$@"; do
        awk 'FILENAME ~ /schedstat$/ { split(FILENAME, path, "/"); run[path[5]] = $1; next }
            /ctxt_switches/ { split(FILENAME, path, "/"); switches[path[5]] += $2 }
            END { for (task in run) printf "%s:%s:%s ", task, run[task], switches[task] + 0 }' \
            /proc/"$pid"/task/*/schedstat /proc/"$pid"/task/*/status 2>&-
    done
    echo
}

# measure PID SECONDS OUT STATE [SERVER_PID...]: appends
# "state cpu% wakeups/s rss_mb threads server_cpu% server_wakeups/s" to OUT.
measure() {
    local pid=$1 length=$2 out=$3 state=$4 start end server_start server_end t0 t1
    shift 4
    start=$(sample "$pid")
    server_start=$(sample "$@")
    t0=$(now_ns)
    sleep "$length"
    end=$(sample "$pid")
    server_end=$(sample "$@")
    t1=$(now_ns)
    awk -v s="$start" -v e="$end" -v ss="$server_start" -v se="$server_end" -v t0="$t0" -v t1="$t1" -v state="$state" \
        -v rss="$(awk '/VmRSS/ {print $2}' /proc/"$pid"/status)" \
        -v threads="$(awk '/Threads/ {print $2}' /proc/"$pid"/status)" '
        # change(BEFORE, AFTER, OUT): OUT[1] run ns, OUT[2] switches, summed
        # over the threads still there at the end.
        function change(before, after, out,    n, i, f, was_run, was_sw) {
            n = split(before, words, " ")
            for (i = 1; i <= n; i++) { split(words[i], f, ":"); was_run[f[1]] = f[2]; was_sw[f[1]] = f[3] }
            out[1] = 0; out[2] = 0
            n = split(after, words, " ")
            for (i = 1; i <= n; i++) {
                split(words[i], f, ":")
                out[1] += f[2] - (f[1] in was_run ? was_run[f[1]] : 0)
                out[2] += f[3] - (f[1] in was_sw ? was_sw[f[1]] : 0)
            }
        }
        BEGIN {
            wall = (t1 - t0) / 1e9
            change(s, e, game); change(ss, se, server)
            printf "%s %.2f %.0f %.1f %d %.2f %.0f\n", state, 100 * game[1] / 1e9 / wall, game[2] / wall,
                rss / 1024, threads, 100 * server[1] / 1e9 / wall, server[2] / wall
        }' >>"$out"
}

key() {  # key NAME: held for 0.2 s, as a player's press
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

# start_xvfb DIR: an Xvfb whose frame buffer is DIR/Xvfb_screen0; sets xvfb
# (its pid) and DISPLAY.
start_xvfb() {
    local dir=$1 number
    if [ -z "$displays" ]; then
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp -fbdir "$dir" 3>"$dir/display" 2>"$dir/xvfb.log" &
        xvfb=$!
        for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
        DISPLAY=":$(head -n1 "$dir/display")"
    else
        # Two runs may try the same number: the one that loses finds it locked.
        for number in $(seq "$first_display" "$last_display" | shuf); do
            [ -e "/tmp/.X$number-lock" ] && continue
            Xvfb ":$number" -screen 0 1280x1024x24 -br -nolisten tcp -fbdir "$dir" 2>"$dir/xvfb.log" &
            xvfb=$!
            DISPLAY=":$number"
            for _ in $(seq 50); do
                kill -0 "$xvfb" 2>/dev/null || break
                DISPLAY=$DISPLAY xdotool getmouselocation >/dev/null 2>&1 && break
                sleep 0.1
            done
            kill -0 "$xvfb" 2>/dev/null && break
            xvfb=""
        done
        [ -n "$xvfb" ] || { echo "$0: no free display in $displays" >&2; return 1; }
    fi
    export DISPLAY
}

# start_sound SOUND DIR: starts the sound server SOUND wants, with everything
# it keeps in DIR; sets servers (their pids) and the game's environment.
start_sound() {
    local sound=$1 dir=$2/sound
    servers=()
    mkdir -p "$dir"
    chmod 700 "$dir"
    unset PULSE_SERVER
    case $sound in
        none) export SDL_AUDIODRIVER=none ;;
        dummy) export SDL_AUDIODRIVER=dummy ;;
        pulse | pipewire)
            export SDL_AUDIODRIVER=pulseaudio
            # No configuration of the system's or the user's, no server
            # started by the client library on its own.
            printf 'autospawn = no\n' >"$dir/client.conf"
            export PULSE_CLIENTCONFIG=$dir/client.conf PULSE_SERVER=unix:$dir/native
            if [ "$sound" = pulse ]; then
                HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir pulseaudio --daemonize=no -n --use-pid-file=no \
                    --exit-idle-time=-1 --realtime=no --high-priority=no --log-target=stderr \
                    --load=module-null-sink --load=module-suspend-on-idle "--load=module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
                    2>"$dir/server.log" &
                servers=($!)
            else
                # PipeWire's modules and WirePlumber want a session bus: one of
                # their own. WirePlumber makes a null sink where there is no card.
                local env=(HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir" XDG_STATE_HOME="$dir"
                    DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus")
                dbus-daemon --session --address="unix:path=$dir/bus" --nofork --nopidfile 2>"$dir/dbus.log" &
                servers=($!)
                for _ in $(seq 50); do [ -S "$dir/bus" ] && break; sleep 0.1; done
                env "${env[@]}" pipewire 2>"$dir/server.log" &
                servers+=($!)
                for _ in $(seq 50); do [ -S "$dir/pipewire-0" ] && break; sleep 0.1; done
                env "${env[@]}" wireplumber 2>"$dir/wireplumber.log" &
                servers+=($!)
                env "${env[@]}" pipewire-pulse 2>"$dir/pulse.log" &
                servers+=($!)
                for _ in $(seq 50); do [ -S "$dir/pulse/native" ] && break; sleep 0.1; done
                ln -sf "$dir/pulse/native" "$dir/native"
            fi
            for _ in $(seq 50); do [ -S "$dir/native" ] && break; sleep 0.1; done
            [ -S "$dir/native" ] || { echo "$0: the $sound server did not start: $(cat "$dir"/*.log)" >&2; stop "${servers[@]}"; return 1; }
            ;;
    esac

}

stop() {  # stop PID...: ends them and waits for them
    local pid
    for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
    for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

# wait_still FRAME GAME LIMIT: returns once the screen, after it was seen to
# change, has stayed the same for 0.25 s, with `changed` set to when it last
# changed (ns, to 50 ms), or fails after LIMIT seconds. A screen still from
# the start counts only from its next change: when it became still is not
# known.
wait_still() {
    local frame=$1 game=$2 limit=$3 copy=$1.still end now
    end=$(($(now_ns) + limit * 1000000000))
    cp "$frame" "$copy"
    changed=""
    while true; do
        now=$(now_ns)
        [ "$now" -lt "$end" ] || return 1
        [ -e "/proc/$game" ] || return 1
        if ! cmp -s "$frame" "$copy"; then
            cp "$frame" "$copy"
            changed=$now
        elif [ -n "$changed" ] && [ $((now - changed)) -ge 250000000 ]; then
            return 0
        fi
        sleep 0.05
    done
}

# One run of program $1 with sound $2, results in file $3.
one_run() {
    local program=$1 sound=$2 out=$3 dir xvfb game frame launched shown window servers=()
    dir=$(mktemp -d "$work/run.XXXX")
    start_xvfb "$dir" || return 1
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    start_sound "$sound" "$dir" || { stop "$xvfb"; return 1; }
    frame=$dir/Xvfb_screen0
    for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    # The pointer out of the window's way; the screen as it is before the game.
    xdotool mousemove 0 0
    sleep 0.2
    cp "$frame" "$dir/before"

    launched=$(now_ns)
    HOME=$dir "$program" >/dev/null 2>"$dir/err" &
    game=$!
    until ! cmp -s "$frame" "$dir/before"; do
        [ -e "/proc/$game" ] || { echo "$program ended: $(cat "$dir/err")" >&2; stop "$xvfb" "${servers[@]}"; return 1; }
    done
    shown=$(now_ns)
    echo "first_picture $(((shown - launched) / 1000000))" >>"$out"

    if [ "$(basename "$program")" = lbreakout2 ]; then
        sleep 3
        measure "$game" "$seconds" "$out" menu "${servers[@]}"
        stop "$game" "$xvfb" "${servers[@]}"
        return 0
    fi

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
    measure "$game" "$title" "$out" title "${servers[@]}"
    # The demonstration starts 15 s after the title appeared.
    while [ $(($(now_ns) - shown)) -lt 17000000000 ]; do sleep 0.1; done
    measure "$game" "$seconds" "$out" demo "${servers[@]}"
    key x
    sleep 0.5
    # Another window takes the focus: the game is suspended until it returns.
    xlogo -geometry 100x100+0+0 &
    local other=$!
    local other_window=""
    for _ in $(seq 50); do
        other_window=$(xdotool search --pid "$other" 2>/dev/null | tail -n1 || true)
        [ -n "$other_window" ] && break
        sleep 0.1
    done
    xdotool windowfocus --sync "$other_window"
    sleep 0.5
    measure "$game" "$seconds" "$out" unfocused "${servers[@]}"
    stop "$other"
    xdotool windowfocus --sync "$window"
    sleep 0.3
    key Return
    sleep 0.1
    measure "$game" 0.7 "$out" get_ready "${servers[@]}"
    sleep 0.3
    key p
    sleep 0.3
    measure "$game" "$seconds" "$out" paused "${servers[@]}"
    key p
    sleep 0.1
    key q
    sleep 0.3
    measure "$game" "$seconds" "$out" quit "${servers[@]}"
    key n
    local play=$seconds
    [ "$(awk -v s="$seconds" 'BEGIN {print (s > 2)}')" = 1 ] && play=2
    xdotool keydown Down
    sleep 0.1
    measure "$game" "$play" "$out" play "${servers[@]}"
    xdotool keyup Down
    # The lost ball's tune, and "Get Ready!" after it: the first still screen.
    local changed
    if wait_still "$frame" "$game" 60; then
        # The change is seen up to 50 ms late: from about 0.3 s after the
        # banner appeared to 0.9 s, inside the second it stays.
        while [ $(($(now_ns) - changed)) -lt 250000000 ]; do sleep 0.01; done
        measure "$game" 0.6 "$out" after_tune "${servers[@]}"
    else
        echo "$program ($sound): no lost ball within 60 s of play" >&2
    fi
    stop "$game" "$xvfb" "${servers[@]}"
}

echo "method: ${runs} runs of the programs side by side, each under its own Xvfb 1280x1024x24 and sound server;"
echo "        states of ${seconds} s (title at most 12 s, get ready 0.7 s, play at most 2 s, after tune 0.6 s); medians"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
for _ in $(seq "$runs"); do
    children=()
    index=0
    for program in "$@"; do
        for sound in "${sound_list[@]}"; do
            index=$((index + 1))
            one_run "$program" "$sound" "$work/result.$index" &
            children+=($!)
        done
    done
    for pid in "${children[@]}"; do wait "$pid" || echo "a run failed" >&2; done
done
children=()

index=0
for program in "$@"; do
    for sound in "${sound_list[@]}"; do
        index=$((index + 1))
        echo
        echo "$program, sound: $sound"
        [ -s "$work/result.$index" ] || { echo "no results"; continue; }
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
                scpu[$1] = scpu[$1] " " $6; swake[$1] = swake[$1] " " $7
                tcpu[$1] = tcpu[$1] " " ($2 + $6); twake[$1] = twake[$1] " " ($3 + $7)
            }
            END {
                printf "first picture: %s ms after launch\n", median(first)
                printf "%-10s %7s %8s %10s %10s %8s %9s %7s %7s\n", "state", "CPU %", "wake/s", "server %", "server w/s",
                    "total %", "total w/s", "RSS MB", "threads"
                for (i = 1; i <= states; i++) {
                    s = order[i]
                    printf "%-10s %7.2f %8.0f %10.2f %10.0f %8.2f %9.0f %7.1f %7d\n", s, median(cpu[s]), median(wake[s]),
                        median(scpu[s]), median(swake[s]), median(tcpu[s]), median(twake[s]), median(rss[s]), median(threads[s])
                }
            }' "$work/result.$index"
    done
done
