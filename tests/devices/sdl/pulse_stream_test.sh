#!/usr/bin/env bash
# The window's sound through a sound server's stream: a PulseAudio server of
# the test's own (a null sink, a socket in a folder of its own) takes the
# paddle's tune after each of a few silences, corked in between, and what its
# sink plays is recorded from the sink's monitor. The test decides by what
# was heard: every tune the program says it played whole through the stream
# must be there, as a burst of sound between stretches of silence, and
# nothing beyond the tunes it played (one it joined late, the stream opening
# slowly, may have had no sound left); and on a machine however busy, some
# of them must have been played. How
# promptly each first note reached the sink is printed beside, as a figure
# (tools/sound_latency's report), not judged: that is for measuring.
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
outcomes=$(sed -n 's/^each tune (W heard whole, F faded in, S not heard): //p' "$dir/report.txt")
played=$(tr -cd 'WF' <<<"$outcomes" | wc -c)
whole=$(tr -cd 'W' <<<"$outcomes" | wc -c)
echo "bursts of sound at the sink: $bursts; tunes the stream played: $played of $tunes ($outcomes)"
grep -q "(0 failed)" "$dir/report.txt" || { echo "FAIL: the stream did not open"; exit 1; }
[ "${#outcomes}" -eq "$tunes" ] || { echo "FAIL: the report does not list every tune"; exit 1; }
[ "$played" -ge 1 ] || { echo "FAIL: the stream played none of the tunes"; exit 1; }
# A tune the stream joined late (F) may have had no sound left to play: its
# last note already timed out unheard by the clock while the stream opened.
if [ "$bursts" -lt "$whole" ] || [ "$bursts" -gt "$played" ]; then
    echo "FAIL: $bursts tunes reached the sink, where the stream played $whole whole and $((played - whole)) joined late"
    exit 1
fi

# Where each burst starts in the recording (ms, on the sink's own clock) less
# when its play_music was called: about the same for every tune unless a
# first note waited for the sink. A figure, for the reader.
od -An -v -t d2 -w2 "$dir/sink.raw" | awk -v starts="$(sed -n 's/^each play_music, ms after the first://p' "$dir/report.txt")" \
    -v outcomes="$outcomes" '
    BEGIN { n = split(starts, start, " ") }
    { if ($1 != 0) { if (quiet >= 24000 || !started) onset[++bursts] = NR / 48; quiet = 0; started = 1 } else quiet++ }
    END {
        b = 0
        for (i = 1; i <= n; i++) if (substr(outcomes, i, 1) != "S") { d[++b] = onset[b] - start[i] }
        for (i = 2; i <= b; i++) { if (i == 2 || d[i] < low) low = d[i]; if (i == 2 || d[i] > high) high = d[i] }
        if (b >= 3) printf "first notes at the sink, spread of their delays after play_music: %.1f ms\n", high - low
    }'
echo PASS
