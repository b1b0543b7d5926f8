#!/usr/bin/env bash
# Measures what runs of the headless runner killed with SIGKILL leave behind:
# no signal handler runs on SIGKILL, so only outputs that have no name while
# they are written leave nothing.
#
#   tools/measure-kill-leftovers.sh [-r RUNS] [-s SECONDS] PROGRAM...
#
# Each PROGRAM (a build of the runner, e.g. build/plinkvort-headless) plays
# SECONDS (default 300) of a game with every output a file (--record, --trace,
# --wav, --end-shot and a shot at the end), RUNS times (default 100), each run
# in an empty folder and killed with SIGKILL at a moment drawn evenly from 0
# to the length of a whole run, which is timed first. It counts the runs that
# left a name other than the script and the outputs' own, and those names.
# It is a measurement, not a test: it reports, it checks nothing.
set -euo pipefail

runs=100
seconds=300
usage() { echo "usage: $0 [-r RUNS] [-s SECONDS] PROGRAM..." >&2; exit 2; }
while getopts "r:s:" option; do
    case $option in
        r) runs=$OPTARG ;;
        s) seconds=$OPTARG ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
programs=()
for program in "$@"; do
    [ -x "$program" ] || { echo "$0: $program is not a program" >&2; exit 2; }
    programs+=("$(realpath "$program")")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'at 1\ntap enter\nat %s\nshot last.png\n' "$seconds" > "$work/s.script"
outputs=(--record r.pvr --trace t.txt --wav w.wav --end-shot e.png)
expected=' e.png last.png r.pvr s.script t.txt w.wav '

# Nanoseconds now.
now() { date +%s%N; }

printf '%-48s %5s %7s %7s %8s %6s  %s\n' program runs run_ms killed leaving names names_left
for program in "${programs[@]}"; do
    dir=$work/timed
    mkdir "$dir"
    cp "$work/s.script" "$dir/"
    start=$(now)
    (cd "$dir" && "$program" "${outputs[@]}" s.script)
    run_ns=$(($(now) - start))
    rm -rf "$dir"
    killed=0 leaving=0 names=0 left=""
    for ((i = 1; i <= runs; i++)); do
        dir=$work/run$i
        mkdir "$dir"
        cp "$work/s.script" "$dir/"
        delay=$(awk -v r="$RANDOM$RANDOM" -v n="$run_ns" 'BEGIN { srand(r); printf "%.6f", rand() * n / 1e9 }')
        (cd "$dir" && exec "$program" "${outputs[@]}" s.script) &
        pid=$!
        sleep "$delay"
        kill -KILL "$pid" 2>/dev/null || true
        status=0
        { wait "$pid"; } 2>/dev/null || status=$?
        [ "$status" = 137 ] && killed=$((killed + 1))
        found=0
        for path in "$dir"/* "$dir"/.*; do
            name=${path##*/}
            [ -e "$path" ] || [ -L "$path" ] || continue
            [[ $name == . || $name == .. || $expected == *" $name "* ]] && continue
            found=$((found + 1))
            left+=" $name"
        done
        [ "$found" -gt 0 ] && leaving=$((leaving + 1))
        names=$((names + found))
        rm -rf "$dir"
    done
    # The names left, their random part as XXXXXX, each with its count.
    kinds=$(for name in $left; do echo "$name"; done | sed 's/\.[A-Za-z0-9]\{6\}$/.XXXXXX/' | sort | uniq -c |
        awk '{ printf "%s x%s ", $2, $1 }')
    printf '%-48s %5s %7s %7s %8s %6s  %s\n' "$program" "$runs" $((run_ns / 1000000)) "$killed" "$leaving" "$names" \
        "${kinds:--}"
done
