#!/usr/bin/env bash
# Measures what crafted recordings cost the programs that replay them: the
# peak resident memory and the time of a replay, beside the file's size.
#
#   tools/measure-replay-memory.sh [-s SECONDS] PROGRAM...
#
# Each PROGRAM is a build of the runner (a name ending in plinkvort-headless:
# `--replay FILE`) or of the window program (`--replay FILE --replay-speed
# 16`, under an Xvfb of its own with SDL's dummy sound), run on each file
# below for at most SECONDS (default 20), and then ended with SIGTERM (status
# 124 in the table). The files are the largest of their kind a program
# takes, 64 MB (67,108,864 bytes) but for the ticks, which stop at 30 days:
#   repeats       one-byte events, all at the first poll: the most events
#   ticks         one-byte clock ticks, 30 days of them at the first poll
#   keys          a key going down and up, two bytes each
#   small_blocks  blocks of one event each, six bytes a block
#   levels        repeats after a header with a set of 255 levels (format 2)
#   damaged       repeats whose last block fails its checksum: read whole,
#                 then refused
#   behaviour     repeats of another game behaviour: read whole, then refused
#   too_large     repeats and one byte more: refused
#   repeats_pipe, too_large_pipe
#                 the same two through a pipe (--replay /dev/stdin), whose size
#                 is not known before it is read
# The peak comes from GNU time. It is a measurement, not a test: it reports,
# it checks nothing.
# Needs GNU time (/usr/bin/time), python3, and for the window Xvfb
# (tools/install-deps.sh test).
set -euo pipefail

seconds=20
usage() { echo "usage: $0 [-s SECONDS] PROGRAM..." >&2; exit 2; }
while getopts "s:" option; do
    case $option in
        s) seconds=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
[ -x /usr/bin/time ] || { echo "$0: needs GNU time in /usr/bin/time" >&2; exit 2; }
# The programs as given, found from here before the source tree is gone to.
programs=()
for program in "$@"; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 2; }
    programs+=("$(realpath "$program")")
done
cd "$(dirname "$0")/.."

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
behaviour=$(sed -n 's/^constexpr std::uint32_t GAME_BEHAVIOUR_VERSION = \([0-9]*\);/\1/p' game/behaviour_version.h)
[ -n "$behaviour" ] || { echo "$0: cannot find GAME_BEHAVIOUR_VERSION" >&2; exit 2; }

kinds=(repeats ticks keys small_blocks levels damaged behaviour too_large)
python3 - "$work" "$behaviour" "${kinds[@]}" <<'EOF'
import struct, sys, zlib

work, behaviour, kinds = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
LARGEST_RECORDING = 1 << 26
LARGEST_BLOCK = 1 << 16
TIMER_HZ = 1193180
MOST_TICKS = 30 * 1573040  # 30 days of clock ticks

def varint(n):
    out = bytearray()
    while n >= 0x80:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    out.append(n)
    return bytes(out)

def block(payload):
    head = varint(len(payload)) + payload
    return head + struct.pack('<I', zlib.crc32(head))

def start(version, levels=0):
    header = varint(version) + varint(5) + b'1.0.0' + varint(43200 * TIMER_HZ)
    if levels:
        header += bytes([levels]) + b'\x01' * (180 * levels)
    return bytearray(b'\x89PLVR\r\n\x1a' + bytes([2 if levels else 1]) + block(header))

def fill(out, unit, limit=LARGEST_RECORDING, most=None):
    # Blocks of `unit` repeated, the file at most `limit` bytes, at most `most` units.
    per_block = LARGEST_BLOCK // len(unit)
    whole = block(unit * per_block)
    units = 0
    while len(out) + len(whole) <= limit and (most is None or units + per_block <= most):
        out += whole
        units += per_block
    # The last block fills what is left (its length's varint counted).
    room = limit - len(out) - 4 - 3
    count = room // len(unit) if most is None else min(room // len(unit), most - units)
    while count > 0 and len(out) + len(block(unit * count)) > limit:
        count -= 1
    if count > 0:
        out += block(unit * count)
    return out

def repeats(version=behaviour):
    return fill(start(version), b'\x80')

files = {}
for kind in kinds:
    if kind == 'repeats':
        data = repeats()
    elif kind == 'ticks':
        data = fill(start(behaviour), b'\x00', most=MOST_TICKS)
    elif kind == 'keys':
        data = start(behaviour) + block(b'\xdf\x00\x1e\x02')  # a key named: 'a' down
        data = fill(data, b'\xc0\x00\xd0\x00')  # up, down, at the same poll
    elif kind == 'small_blocks':
        data = start(behaviour)
        one = block(b'\x80')
        data += one * ((LARGEST_RECORDING - len(data)) // len(one))
    elif kind == 'levels':
        data = fill(start(behaviour, 255), b'\x80')
    elif kind == 'damaged':
        data = repeats()
        data[-1] ^= 1
    elif kind == 'behaviour':
        data = repeats(behaviour + 1)
    elif kind == 'too_large':
        data = repeats() + b'\x80'
        data += b'\x80' * (LARGEST_RECORDING + 1 - len(data))
    with open(f'{work}/{kind}.pvr', 'wb') as f:
        f.write(data)
EOF

# start_xvfb WORK: an Xvfb of its own, DISPLAY at it, SDL's dummy sound.
# shellcheck source=tests/support/xvfb.sh
source tests/support/xvfb.sh

printf '%-44s %-14s %9s %9s %7s %7s %6s  %s\n' program file file_kb peak_kb ratio seconds status said
for program in "${programs[@]}"; do
    window=yes
    [[ $program == *plinkvort-headless ]] && window=""
    [ -n "$window" ] && [ -z "$xvfb_pid" ] && start_xvfb "$work"
    for kind in "${kinds[@]}" repeats_pipe too_large_pipe; do
        file=$work/${kind%_pipe}.pvr
        speed=()
        [ -n "$window" ] && speed=(--replay-speed 16)
        if [[ $kind == *_pipe ]]; then
            # The pipe is made by the shell that GNU time runs, from its own arguments.
            # shellcheck disable=SC2016
            /usr/bin/time -f '%M %e' -o "$work/time" sh -c \
                's=$1 p=$2 f=$3; shift 3; cat "$f" | timeout -s TERM "$s" "$p" --replay /dev/stdin "$@"' \
                sh "$seconds" "$program" "$file" "${speed[@]}" >/dev/null 2>"$work/err" && status=0 || status=$?
        else
            /usr/bin/time -f '%M %e' -o "$work/time" timeout -s TERM "$seconds" "$program" --replay "$file" \
                "${speed[@]}" >/dev/null 2>"$work/err" && status=0 || status=$?
        fi
        # GNU time's last line (a line before it says how a failing command ended).
        read -r peak elapsed < <(tail -n1 "$work/time")
        size_kb=$(($(stat -c %s "$file") / 1024))
        ratio=$(awk -v p="$peak" -v s="$size_kb" 'BEGIN { printf "%.2f", p / s }')
        said=$(head -n1 "$work/err" | sed "s|$work/||" | cut -c1-90)
        printf '%-44s %-14s %9s %9s %7s %7s %6s  %s\n' "$program" "$kind" "$size_kb" "$peak" "$ratio" "$elapsed" \
            "$status" "$said"
    done
done
