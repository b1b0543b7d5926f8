#!/usr/bin/env bash
# Measures how fast the headless runner plays: virtual seconds per real
# second for a played script and for the replay of its recording, with no
# sound output asked for, and with a WAV for comparison.
#
#   tools/measure-runner-speed.sh [-H HOURS] [-w] [-e] PROGRAM...
#
# Each PROGRAM (a build of the runner, e.g. build/plinkvort-headless; two
# builds compare a change) plays the same script of HOURS (default 4) hours:
# a game started from the title, then Left and Right held for 0.1 to 0.9 s
# with rests of up to 0.5 s between them, the way a player steers, and Enter
# every 20 s, which takes a game that ended past GAME OVER and the title into
# the next one. The run is recorded (--record); the recording is then
# replayed. Each is timed three times, the fastest counting. With -w both
# are timed again writing a WAV (to /dev/null). With
# -e a recording of half a second at the title whose end says it came 30
# days later (the replay's last poll jumps there) is replayed too. It is a
# measurement, not a test: it reports, it checks nothing but that the
# replays end as recorded.
set -euo pipefail

hours=4
wav=no
late_end=no
usage() { echo "usage: $0 [-H HOURS] [-w] [-e] PROGRAM..." >&2; exit 2; }
while getopts "H:we" option; do
    case $option in
        H) hours=$OPTARG ;;
        w) wav=yes ;;
        e) late_end=yes ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
for program in "$@"; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/played.script
awk -v end="$((hours * 3600))" 'BEGIN {
    seed = 12345
    print "at 0.5"; print "tap enter"
    t = 2; next_enter = 20
    while (t < end) {
        seed = (seed * 48271) % 2147483647; key = seed % 2 ? "left" : "right"
        seed = (seed * 48271) % 2147483647; hold = 0.1 + (seed % 800) / 1000
        seed = (seed * 48271) % 2147483647; rest = (seed % 500) / 1000
        printf "at %.3f\npress %s\nat %.3f\nrelease %s\n", t, key, t + hold, key
        t += hold + rest
        if (t >= next_enter) { printf "at %.3f\ntap enter\n", t; t += 0.25; next_enter += 20 }
    }
    printf "wait 0.5\nstate\nend\n"
}' > "$script"

# Three runs of PROGRAM ARGS..., their outputs in $work, and a line: the
# virtual seconds played (the last state line's time), the real seconds the
# fastest run took (the others lost time to the machine's other work), and
# their ratio.
timed() { # WHAT PROGRAM ARGS...
    local what=$1 start end virtual fastest=""
    shift
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" > "$work/out" 2> "$work/err" || { echo "$0: $* failed: $(cat "$work/err")" >&2; exit 1; }
        end=$(date +%s.%N)
        fastest=$(awk -v a="$start" -v b="$end" -v f="$fastest" 'BEGIN { s = b - a; print (f == "" || s < f) ? s : f }')
    done
    virtual=$(tail -n1 "$work/out" | sed -nE 's/^\{"t":([0-9.]+),.*/\1/p')
    [ -n "$virtual" ] || { echo "$0: $* ended on no state line" >&2; exit 1; }
    awk -v p="$1" -v w="$what" -v v="$virtual" -v s="$fastest" \
        'BEGIN { printf "%-40s %-22s %9.0f %9.2f %12.0f\n", p, w, v, s, v / s }'
}

# The end of a recording moved to 30 days (less a second) after its start:
# its last block's end event (E2, polls, how, status, time, mode, picture)
# gets the new time, and the block its new length and checksum.
later_end() { # RECORDING OUT
    python3 - "$1" "$2" <<'PY'
import sys, zlib
data = open(sys.argv[1], "rb").read()
def varint(value):
    out = bytearray()
    while True:
        out.append(value & 0x7F | (0x80 if value > 0x7F else 0))
        value >>= 7
        if not value:
            return bytes(out)
def read_varint(buf, at):
    value = shift = 0
    while True:
        value |= (buf[at] & 0x7F) << shift
        shift += 7
        at += 1
        if not buf[at - 1] & 0x80:
            return value, at
at, blocks = 9, []
while at < len(data):
    length, start = read_varint(data, at)
    blocks.append(data[start:start + length])
    at = start + length + 4
last = blocks[-1]
for e in range(len(last) - 1, -1, -1):
    if last[e] != 0xE2:
        continue
    _, t = read_varint(last, e + 1)
    _, after = read_varint(last, t + 2)
    if after + 5 == len(last):
        break
else:
    sys.exit("no end event in the last block")
payload = last[:t + 2] + varint((30 * 86400 - 1) * 1193180) + last[after:]
head = varint(len(payload))
out = bytearray(data[:9])
for block in blocks[:-1]:
    h = varint(len(block))
    out += h + block + zlib.crc32(h + block).to_bytes(4, "little")
out += head + payload + zlib.crc32(head + payload).to_bytes(4, "little")
open(sys.argv[2], "wb").write(out)
PY
}
printf 'at 0.5\nend\n' > "$work/title.script"

printf '%-40s %-22s %9s %9s %12s\n' program run virtual_s real_s virtual/real
for program in "$@"; do
    timed "script, recorded" "$program" --record "$work/run.rec" "$script"
    timed "replay" "$program" --replay "$work/run.rec"
    [ -s "$work/err" ] && { echo "$0: the replay says: $(cat "$work/err")" >&2; exit 1; }
    if [ "$wav" = yes ]; then
        timed "script, recorded, WAV" "$program" --wav /dev/null --record "$work/run.rec" "$script"
        timed "replay, WAV" "$program" --wav /dev/null --replay "$work/run.rec"
    fi
    if [ "$late_end" = yes ]; then
        "$program" --record "$work/title.rec" "$work/title.script"
        later_end "$work/title.rec" "$work/late.rec"
        timed "replay ending 30 d on" "$program" --replay "$work/late.rec"
        [ -s "$work/err" ] && { echo "$0: the replay says: $(cat "$work/err")" >&2; exit 1; }
    fi
done
