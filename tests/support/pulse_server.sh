# shellcheck shell=bash
# Sourced by the tests that play to a PulseAudio server of their own.
# use_own_pulse_server DIR points libpulse at a server whose socket and
# settings are in DIR (a folder only this user can enter), with no server
# started on the client's own and SDL's choice of driver left to the game.
# start_pulse_server DIR starts that server (a 48 kHz mono null sink named
# "sink", no suspending) and waits for its socket; sets pulse_server, the
# server's pid, for the caller's cleanup; ends the test when it does not come
# up. The server's log is DIR/server.log.
# stop_pulse_test DIR PID..., the tests' exit trap, ends the processes named
# (empty ones skipped), the server among them, and removes DIR.
use_own_pulse_server() {
    local dir=$1
    chmod 700 "$dir"
    printf 'autospawn = no\n' >"$dir/client.conf"
    export PULSE_CLIENTCONFIG=$dir/client.conf PULSE_SERVER=unix:$dir/native
    unset SDL_AUDIODRIVER
}

start_pulse_server() {
    local dir=$1
    HOME=$dir XDG_RUNTIME_DIR=$dir XDG_CONFIG_HOME=$dir pulseaudio --daemonize=no -n --use-pid-file=no \
        --exit-idle-time=-1 --realtime=no --high-priority=no --log-target=stderr \
        --load="module-null-sink sink_name=sink rate=48000 channels=1" \
        "--load=module-native-protocol-unix socket=$dir/native auth-anonymous=1" 2>>"$dir/server.log" &
    # shellcheck disable=SC2034  # read by the caller's cleanup
    pulse_server=$!
    for _ in $(seq 100); do
        [ -S "$dir/native" ] && return 0
        sleep 0.1
    done
    echo "FAIL: the test's sound server did not start"
    cat "$dir/server.log"
    exit 1
}

stop_pulse_test() {
    local dir=$1 pid
    shift
    for pid in "$@"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$dir"
}
