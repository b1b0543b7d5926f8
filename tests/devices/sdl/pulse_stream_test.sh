#!/usr/bin/env bash
# The window's sound through a sound server's stream: a PulseAudio server of
# the test's own (a null sink, a socket in a folder of its own) takes the
# paddle's tune after each of a few silences, corked in between, and what its
# sink plays is recorded from the sink's monitor: each tune must be there, as
# a burst of sound between stretches of silence, and each must start there as
# promptly after its play_music as the others: the sink, idle while the stream
# is corked, must not hold the first note of a tune back.
#   pulse_stream_test.sh SOUND_LATENCY
# Skipped (77) when pulseaudio or parec is not installed.
set -euo pipefail
sound_latency=$1
for tool in pulseaudio parec pactl; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
# shellcheck source=tests/support/pulse_server.sh
source "$(dirname "$0")/../../support/pulse_server.sh"
dir=$(mktemp -d)
pulse_server=""
recorder=""
trap 'stop_pulse_test "$dir" "$recorder" "$pulse_server"' EXIT
use_own_pulse_server "$dir"
start_pulse_server "$dir"
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "FAIL: the test's sound server does not answer"; cat "$dir/server.log"; exit 1; }

tunes=5
parec -d sink.monitor --format=s16le --rate=48000 --channels=1 --raw >"$dir/sink.raw" &
recorder=$!
# The tunes start once the recording has.
for _ in $(seq 100); do
    [ -n "$(pactl list short source-outputs)" ] && break
    sleep 0.1
done
"$sound_latency" -n "$tunes" -s 1500 >"$dir/report.txt"
sleep 0.5
kill "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=""
cat "$dir/report.txt"

# Bursts of sound: runs of samples, any of them not zero, with at least 0.5 s
# (24000 samples) of silence before each.
bursts=$(od -An -v -t d2 -w2 "$dir/sink.raw" | awk '
    { if ($1 != 0) { if (quiet >= 24000 || !started) bursts++; quiet = 0; started = 1 } else quiet++ }
    END { print bursts + 0 }')
echo "bursts of sound at the sink: $bursts of $tunes tunes"
grep -q "(0 failed)" "$dir/report.txt" || { echo "FAIL: the stream did not open"; exit 1; }
[ "$bursts" -eq "$tunes" ] || { echo "FAIL: $bursts tunes reached the sink, not $tunes"; exit 1; }

# Where each burst starts in the recording (ms, on the sink's own clock) less
# when its play_music was called: the same for every tune, give or take the
# sink's mixing step, unless a first note waited for the sink. The first tune
# is left out: the sink's monitor, and so the recording, may only start with
# it.
spread=$(od -An -v -t d2 -w2 "$dir/sink.raw" | awk -v starts="$(sed -n 's/^each play_music, ms after the first://p' "$dir/report.txt")" '
    BEGIN { n = split(starts, start, " ") }
    { if ($1 != 0) { if (quiet >= 24000 || !started) onset[++bursts] = NR / 48; quiet = 0; started = 1 } else quiet++ }
    END {
        if (n != bursts) { print "mismatch"; exit }
        for (i = 2; i <= n; i++) {
            d = onset[i] - start[i]
            if (i == 2 || d < low) low = d
            if (i == 2 || d > high) high = d
        }
        printf "%.1f\n", high - low
    }')
echo "first notes at the sink, spread of their delays after play_music: $spread ms"
[ "$spread" != mismatch ] || { echo "FAIL: the report lists another number of tunes"; exit 1; }
awk -v s="$spread" 'BEGIN { exit !(s <= 30) }' || { echo "FAIL: a first note waited at the sink ($spread ms beyond the promptest)"; exit 1; }
echo PASS
