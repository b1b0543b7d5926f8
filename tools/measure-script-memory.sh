#!/usr/bin/env bash
# Measures what a long script costs the headless runner: its peak resident
# memory and time, read from a file and from a pipe, beside the script's size.
#
#   tools/measure-script-memory.sh [-m MEGABYTES] PROGRAM...
#
# Each PROGRAM (a build of the runner, e.g. build/plinkvort-headless) reads
# MEGABYTES (default 100) of "press a" lines, which it parses whole and then
# runs (every press at time 0), with the trace to /dev/null; then the same
# bytes through a pipe. The peak comes from GNU time. It is a measurement, not
# a test: it reports, it checks nothing.
# Needs GNU time (/usr/bin/time, tools/install-deps.sh test).
set -euo pipefail

megabytes=100
while getopts "m:" option; do
    case $option in
        m) megabytes=$OPTARG ;;
        *) echo "usage: $0 [-m MEGABYTES] PROGRAM..." >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-m MEGABYTES] PROGRAM..." >&2; exit 2; }
for program in "$@"; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "$0: needs GNU time in /usr/bin/time" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/long.script
head -c $((megabytes * 1000000)) < <(yes 'press a') > "$script"
size_kb=$(($(stat -c %s "$script") / 1024))

# Prints "PEAK_KB SECONDS STATUS" for one run; standard input is the script
# for "-".
measure() {
    /usr/bin/time -f '%M %e %x' -o "$work/time" "$@" > /dev/null 2> "$work/err" || true
    cat "$work/time"
}

printf '%-40s %-6s %10s %10s %6s %8s %6s\n' program from script_kb peak_kb ratio seconds status
for program in "$@"; do
    for from in file pipe; do
        if [ $from = file ]; then
            read -r peak seconds status < <(measure "$program" --trace /dev/null "$script")
        else
            # The pipe is made by the shell that GNU time runs: its own $1 and $2.
            # shellcheck disable=SC2016
            read -r peak seconds status < <(measure sh -c 'cat "$2" | "$1" --trace /dev/null -' sh "$program" "$script")
        fi
        ratio=$(awk -v p="$peak" -v s="$size_kb" 'BEGIN { printf "%.2f", p / s }')
        printf '%-40s %-6s %10s %10s %6s %8s %6s\n' "$program" $from "$size_kb" "$peak" "$ratio" "$seconds" "$status"
    done
done
