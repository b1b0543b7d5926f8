#!/usr/bin/env bash
# The window's sound when its sound server goes away and comes back: a
# PulseAudio server of the test's own is stopped while the paddle's tune plays
# after each of a run of short silences, and started again on the same socket
# a moment later. The tunes go on, timed silently, the loss is said once, and
# the sound comes back, said so, with the tunes heard again.
#   pulse_restart_test.sh SOUND_LATENCY
# Skipped (77) when pulseaudio is not installed.
set -euo pipefail
sound_latency=$1
command -v pulseaudio >/dev/null || { echo "skipped: no pulseaudio"; exit 77; }
dir=$(mktemp -d)
server=""
tool=""
cleanup() {
    [ -n "$tool" ] && kill "$tool" 2>/dev/null && wait "$tool" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
chmod 700 "$dir"
printf 'autospawn = no\n' >"$dir/client.conf"
export PULSE_CLIENTCONFIG=$dir/client.conf PULSE_SERVER=unix:$dir/native
unset SDL_AUDIODRIVER
start_server() {
    HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir pulseaudio --daemonize=no -n --use-pid-file=no \
        --exit-idle-time=-1 --realtime=no --high-priority=no --log-target=stderr \
        --load=module-null-sink "--load=module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        2>>"$dir/server.log" &
    server=$!
    for _ in $(seq 100); do
        [ -S "$dir/native" ] && return 0
        sleep 0.1
    done
    echo "FAIL: the test's sound server did not start"
    cat "$dir/server.log"
    exit 1
}

start_server
"$sound_latency" -n 60 -s 250 >"$dir/report.txt" 2>"$dir/messages.txt" &
tool=$!
sleep 3
kill "$server"
wait "$server" 2>/dev/null || true
rm -f "$dir/native"
sleep 1.5
start_server
wait "$tool" || { echo "FAIL: the tunes stopped with status $?"; cat "$dir/messages.txt"; exit 1; }
tool=""
cat "$dir/report.txt" "$dir/messages.txt"

lost=$(grep -c "the sound device was lost; the game plays on in silence" "$dir/messages.txt" || true)
back=$(grep -c "sound is back" "$dir/messages.txt" || true)
[ "$lost" -eq 1 ] || { echo "FAIL: the loss was said $lost times, not once"; exit 1; }
[ "$back" -eq 1 ] || { echo "FAIL: the sound's return was said $back times, not once"; exit 1; }
[ "$(grep -n . "$dir/messages.txt" | grep -m1 "lost" | cut -d: -f1)" -lt "$(grep -n . "$dir/messages.txt" | grep -m1 "back" | cut -d: -f1)" ] ||
    { echo "FAIL: the return was said before the loss"; exit 1; }
# About ten tunes play before the server stops; the rest of the 60 after it
# is back, less those in the few seconds it takes to be tried again.
heard=$(sed -n 's/^heard whole: \([0-9]*\),.*/\1/p' "$dir/report.txt")
[ "$heard" -ge 20 ] || { echo "FAIL: only $heard tunes heard whole: the sound did not come back"; exit 1; }
echo PASS
