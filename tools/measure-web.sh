#!/usr/bin/env bash
# Measures the web page against the window host, in one run:
#   - the sizes of the page's files, of what the page loads and of what its
#     service worker keeps;
#   - page load to first picture (on a desktop window, and on a phone's), the
#     sound's latency, the features used;
#   - CPU at the title menu and paused over SECONDS (default 30): the
#     browser's renderer process, and the window host under Xvfb, side by side;
#   - the game's work per play frame compiled to WebAssembly (node) and natively.
#   tools/measure-web.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
tools/install-deps.sh test
tools/build-web.sh >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build build-web/cmake --target plinkvort_frame_timing >/dev/null
cmake -S . -B build >/dev/null
cmake --build build --target plinkvort plinkvort-headless frame_timing -j"$(nproc)" >/dev/null
tools/web-packages.sh

echo "the page's files: $(cd build-web/page && find . -maxdepth 1 -type f -printf '%f %s B\n' | sort | paste -sd, - | sed 's/,/, /g')"
for run in 1 2 3; do
    echo "run $run: wasm (node $(node --version)): $(node build-web/cmake/frame_timing.js)"
    echo "run $run: native:              $(build/bench/frame_timing)"
done

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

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
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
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
PLINKVORT_HEADLESS="$PWD/build/plinkvort-headless" node tools/measure-web.mjs "$seconds"
wait "$window_pid"
cat "$work/window.txt"
