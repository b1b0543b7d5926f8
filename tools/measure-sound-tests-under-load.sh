#!/usr/bin/env bash
# Runs each of the sound tests RUNS times alone while busy loops load every
# core, and counts the failures: the window's sound tests (SDL's disk driver,
# the sound owner), the two against a PulseAudio server of their own, and
# the ThreadSanitizer pair. It is a measurement, not a test.
#
#   tools/measure-sound-tests-under-load.sh [-r RUNS] [-l LOOPS] BUILD_DIR [TSAN_BUILD_DIR]
#
# BUILD_DIR is a build with the tests (build/); TSAN_BUILD_DIR one made with
# -DPLINKVORT_TSAN=ON (build-tsan/) holding plinkvort_sound_tests and
# plinkvort_sdl_audio_tests. LOOPS busy loops (default 15) run throughout,
# started and stopped by their PIDs.
set -uo pipefail
usage() { echo "usage: $0 [-r RUNS] [-l LOOPS] BUILD_DIR [TSAN_BUILD_DIR]" >&2; exit 2; }
runs=50
loops=15
while getopts "r:l:" option; do
    case $option in
        r) runs=$OPTARG ;;
        l) loops=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
build=$1
tsan=${2:-}
logs=$(mktemp -d)
busy=()
stop_busy() {
    [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null
    wait 2>/dev/null
}
trap 'stop_busy; rm -rf "$logs"' EXIT
for _ in $(seq "$loops"); do
    sh -c 'while :; do :; done' &
    busy+=($!)
done

declare -A commands=(
    [sdl_audio]="$build/tests/plinkvort_sdl_audio_tests"
    [pulse_stream_to_sink]="ctest --test-dir $build -R ^pulse_stream_to_sink$ --output-on-failure"
    [pulse_server_restart]="ctest --test-dir $build -R ^pulse_server_restart$ --output-on-failure"
)
if [ -n "$tsan" ]; then
    commands[tsan_sound]="env TSAN_OPTIONS=halt_on_error=1 $tsan/tests/plinkvort_sound_tests"
    commands[tsan_sdl_audio]="env TSAN_OPTIONS=halt_on_error=1 $tsan/tests/plinkvort_sdl_audio_tests"
fi
printf '%-22s %5s %8s  %s\n' test runs failures "first failure"
for name in $(printf '%s\n' "${!commands[@]}" | sort); do
    failures=0 first=""
    for run in $(seq "$runs"); do
        if ! ${commands[$name]} >"$logs/$name.$run.log" 2>&1; then
            failures=$((failures + 1))
            [ -n "$first" ] || first=$(grep -m1 -E 'FAIL|Failure|WARNING: ThreadSanitizer' "$logs/$name.$run.log" | cut -c1-100)
        fi
    done
    printf '%-22s %5s %8s  %s\n' "$name" "$runs" "$failures" "${first:--}"
done
