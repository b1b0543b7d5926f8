#!/usr/bin/env bash
# Measures the web page against the window host, in one run:
#   - the sizes of the page's files, of what the page loads and of what its
#     service worker keeps;
#   - page load to first picture (on a desktop window, and on a phone's), the
#     sound's latency and the first note after each of SILENCES silences
#     (default 100; 0 leaves them out), the features used;
#   - CPU and wake-ups of the browser's processes (renderer, audio service,
#     GPU, browser) and of a PulseAudio server of the page's own (a null sink,
#     a socket in a folder of its own, no system or user configuration) at the
#     title menu (2 to 12 s), in the demonstration, paused and away, and on a
#     phone with the touch buttons shown, over SECONDS (default 10) each
#     (tools/measure-web.mjs); without pulseaudio installed the page is
#     measured without a sound server;
#   - CPU at the title menu and paused of the window host under Xvfb (SDL's
#     dummy sound driver), side by side;
#   - the game's work per play frame compiled to WebAssembly (node) and natively;
#   - the title menu against the floor, side by side: the player's page at
#     the title and a page that only draws a canvas band 18.2 times a second
#     (tools/measure-floor/), each in a Chromium of its own under an Xvfb and
#     with a PulseAudio server of its own, without a GPU, over SECONDS, three
#     times (tools/measure-web-floor.mjs).
#   tools/measure-web.sh [SECONDS [SILENCES]]
#   tools/measure-web.sh floor [SECONDS [RUNS]]   (the last part alone; RUNS 3)
# PLINKVORT_WEB_DIR measures the page in another folder (a build of another
# version, say) instead of build-web/.
set -euo pipefail
cd "$(dirname "$0")/.."
only_floor=false
if [ "${1:-}" = floor ]; then
    only_floor=true
    shift
fi
seconds=${1:-10}
silences=${2:-100}
floor_runs=3
"$only_floor" && floor_runs=${2:-3}
tools/install-deps.sh test
tools/build-web.sh >/dev/null
tools/web-packages.sh

work=$(mktemp -d)
xvfb_pid="" game_pid="" sound_pid="" floor_pids=()
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$sound_pid" ] && kill "$sound_pid" 2>/dev/null
    for pid in "${floor_pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A PulseAudio server of the page's own in the folder $work/NAME: no
# configuration of the system's or the user's, no server started by the
# client library on its own. Sets started_pid, and writes the client's
# configuration to NAME/client.conf and its socket is NAME/native.
start_sound_server() {
    local dir=$work/$1
    mkdir -m 700 "$dir"
    printf 'autospawn = no\n' >"$dir/client.conf"
    HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir pulseaudio --daemonize=no -n --use-pid-file=no \
        --exit-idle-time=-1 --realtime=no --high-priority=no --log-target=stderr \
        --load=module-null-sink --load=module-suspend-on-idle \
        "--load=module-native-protocol-unix socket=$dir/native auth-anonymous=1" 2>"$dir/server.log" &
    started_pid=$!
    for _ in $(seq 50); do [ -S "$dir/native" ] && break; sleep 0.1; done
    [ -S "$dir/native" ] || { echo "$0: the PulseAudio server did not start: $(cat "$dir/server.log")" >&2; exit 1; }
}

# An X server of its own; sets started_pid and started_display.
start_x_server() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/$1.display" 2>/dev/null &
    started_pid=$!
    for _ in $(seq 100); do [ -s "$work/$1.display" ] && break; sleep 0.1; done
    [ -s "$work/$1.display" ] || { echo "$0: Xvfb did not start" >&2; exit 1; }
    started_display=":$(head -n1 "$work/$1.display")"
}

# The title against the floor: each side its own X server and sound server.
floor() {
    local sides=() side
    command -v pulseaudio >/dev/null || { echo "$0: the floor needs pulseaudio (tools/install-deps.sh measure)" >&2; exit 1; }
    for side in game floor; do
        start_x_server "$side-x"
        floor_pids+=("$started_pid")
        local display=$started_display
        start_sound_server "$side-sound"
        floor_pids+=("$started_pid")
        sides+=("{\"display\": \"$display\", \"pulseServer\": \"unix:$work/$side-sound/native\", \"pulseConfig\": \"$work/$side-sound/client.conf\", \"serverPid\": $started_pid}")
    done
    PLINKVORT_FLOOR_SIDES="[${sides[0]}, ${sides[1]}]" node tools/measure-web-floor.mjs "$seconds" "$floor_runs"
}

if "$only_floor"; then
    floor
    exit 0
fi

NODE_PATH=/usr/share/nodejs cmake --build build-web/cmake --target plinkvort_frame_timing >/dev/null
cmake -S . -B build >/dev/null
cmake --build build --target plinkvort plinkvort-headless frame_timing -j"$(nproc)" >/dev/null

echo "the page's files: $(cd build-web/page && find . -maxdepth 1 -type f -printf '%f %s B\n' | sort | paste -sd, - | sed 's/,/, /g')"
for run in 1 2 3; do
    echo "run $run: wasm (node $(node --version)): $(node build-web/cmake/frame_timing.js)"
    echo "run $run: native:              $(build/bench/frame_timing)"
done

# CPU seconds a process has used so far.
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$1/stat"; }
window_cpu_over() {
    local before after
    before=$(cpu_seconds "$game_pid")
    sleep "$seconds"
    after=$(cpu_seconds "$game_pid")
    awk -v a="$before" -v b="$after" -v s="$seconds" -v what="$1" \
        'BEGIN { printf "window host, %s: %.2f %% of a core (over %d s)\n", what, (b - a) / s * 100, s }'
}

window_host() {
    start_x_server window-x
    xvfb_pid=$started_pid
    export DISPLAY=$started_display
    SDL_AUDIODRIVER=dummy build/plinkvort 2>/dev/null &
    game_pid=$!
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name '^PlinkVORT$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 2
    window_cpu_over "title menu"
    xdotool windowfocus --sync "$window" key Return
    sleep 2
    xdotool key p
    sleep 1
    window_cpu_over paused
}


window_host >"$work/window.txt" &
window_pid=$!
if command -v pulseaudio >/dev/null; then
    start_sound_server sound
    sound_pid=$started_pid
    export PULSE_CLIENTCONFIG=$work/sound/client.conf PULSE_SERVER=unix:$work/sound/native
    export PLINKVORT_SOUND_SERVER_PIDS=$sound_pid
    echo "the page plays into a PulseAudio server of its own ($(pulseaudio --version))"
else
    echo "pulseaudio is not installed: the page is measured without a sound server"
fi
PLINKVORT_HEADLESS="$PWD/build/plinkvort-headless" node tools/measure-web.mjs "$seconds" "$silences"
wait "$window_pid"
cat "$work/window.txt"
unset PULSE_CLIENTCONFIG PULSE_SERVER
floor
