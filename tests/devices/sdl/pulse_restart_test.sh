#!/usr/bin/env bash
# The window's sound when its sound server goes away and comes back: a
# PulseAudio server of the test's own is stopped while the paddle's tune plays
# after each of a run of short silences, and started again on the same socket
# a moment later. The tunes go on, timed silently, the loss is said once, and
# the sound comes back, said so, with the tunes heard again. The test decides
# by what was said and heard, not by how soon.
#   pulse_restart_test.sh SOUND_LATENCY
# Skipped (77) when pulseaudio is not installed.
set -euo pipefail
sound_latency=$1
command -v pulseaudio >/dev/null || { echo "skipped: no pulseaudio"; exit 77; }
# shellcheck source=tests/support/pulse_server.sh
source "$(dirname "$0")/../../support/pulse_server.sh"
dir=$(mktemp -d)
pulse_server=""
tool=""
trap 'stop_pulse_test "$dir" "$tool" "$pulse_server"' EXIT
use_own_pulse_server "$dir"

start_pulse_server "$dir"
# 60 tunes, and once the loss has come, on until 3 have been heard again,
# however long a busy machine takes to bring the server and the stream back.
"$sound_latency" -n 60 -s 250 -a 3 >"$dir/report.txt" 2>"$dir/messages.txt" &
tool=$!
sleep 3
kill "$pulse_server"
wait "$pulse_server" 2>/dev/null || true
rm -f "$dir/native"
sleep 1.5
start_pulse_server "$dir"
wait "$tool" || { echo "FAIL: the tunes stopped with status $?"; cat "$dir/messages.txt"; exit 1; }
tool=""
cat "$dir/report.txt" "$dir/messages.txt"

lost=$(grep -c "the sound device was lost; the game plays on in silence" "$dir/messages.txt" || true)
back=$(grep -c "sound is back" "$dir/messages.txt" || true)
[ "$lost" -eq 1 ] || { echo "FAIL: the loss was said $lost times, not once"; exit 1; }
[ "$back" -eq 1 ] || { echo "FAIL: the sound's return was said $back times, not once"; exit 1; }
[ "$(grep -n . "$dir/messages.txt" | grep -m1 "lost" | cut -d: -f1)" -lt "$(grep -n . "$dir/messages.txt" | grep -m1 "back" | cut -d: -f1)" ] ||
    { echo "FAIL: the return was said before the loss"; exit 1; }
# Tunes are heard again once the server is back: the last three went through
# its stream (the tool stops at 1,200 tunes if they never do).
outcomes=$(sed -n 's/^each tune (W heard whole, F faded in, S not heard): //p' "$dir/report.txt")
[ "${#outcomes}" -ge 60 ] || { echo "FAIL: the report does not list every tune"; exit 1; }
[ "$(tr -cd 'WF' <<<"${outcomes: -3}")" = "${outcomes: -3}" ] ||
    { echo "FAIL: the last tunes were not heard: the sound did not come back"; exit 1; }
echo PASS
