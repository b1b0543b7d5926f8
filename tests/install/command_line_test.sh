#!/usr/bin/env bash
# The two programs' command lines, case by case, without a display: each
# argument's exit status and first line of output (stdout, else stderr). An
# argument the window program refuses must be named before any window is
# tried, so its message is about the argument, never about the display.
#   command_line_test.sh PLINKVORT PLINKVORT_HEADLESS VERSION
set -uo pipefail
game=$1
headless=$2
version=$3
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Level sets for --levels: a good one, one whose first row is short, one
# past the size limit, a FIFO nobody writes (never waited on), and a script.
row="1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"
{ printf 'name: Good\nauthor: Tester\nlevel\n'; for _ in $(seq 12); do echo "$row"; done; } >"$work/good.pvl"
{ printf 'name: Bad\nauthor: Tester\nlevel\n1 1 1 1 1 1 1 1 1 1 1 1 1 1\n'; } >"$work/bad.pvl"
head -c 1048577 /dev/zero | tr '\0' '#' >"$work/big.pvl"
mkfifo "$work/fifo"
printf 'at 0.5\ntap enter\nat 1.2\nstate\n' >"$work/run.script"  # Start Game, then the first level
# A recording of a game on the good set, and the built-in levels as a set.
"$headless" --levels "$work/good.pvl" --record "$work/good.pvr" "$work/run.script" >/dev/null
"$headless" --dump-levels >"$work/built_in.pvl"

# program | arguments (one string, split on spaces, each word's backslash
# escapes read as printf %b does) | status | first line | where standard
# output goes (a file, or "closed"; the terminal's capture when left out)
cases=(
    "game|--help|0|usage: plinkvort [--fullscreen] [--window WIDTHxHEIGHT] [--levels FILE]"
    "game|-h|0|usage: plinkvort [--fullscreen] [--window WIDTHxHEIGHT] [--levels FILE]"
    "game|--version|0|plinkvort $version"
    "game|--bogus|2|plinkvort: unknown option '--bogus' (see plinkvort --help)"
    "game|-x|2|plinkvort: unknown option '-x' (see plinkvort --help)"
    "game|level3|2|plinkvort: unexpected argument 'level3' (see plinkvort --help)"
    "game|--window|2|plinkvort: --window needs a size, WIDTHxHEIGHT (see plinkvort --help)"
    "game|--window 640|2|plinkvort: --window needs WIDTHxHEIGHT of at least 320x240, not '640' (see plinkvort --help)"
    "game|--window 640x|2|plinkvort: --window needs WIDTHxHEIGHT of at least 320x240, not '640x' (see plinkvort --help)"
    "game|--window 319x240|2|plinkvort: --window needs WIDTHxHEIGHT of at least 320x240, not '319x240' (see plinkvort --help)"
    "game|--window 640x-480|2|plinkvort: --window needs WIDTHxHEIGHT of at least 320x240, not '640x-480' (see plinkvort --help)"
    "game|--window 99999x480|2|plinkvort: --window needs WIDTHxHEIGHT of at least 320x240, not '99999x480' (see plinkvort --help)"
    "game|--window=axb|2|plinkvort: --window needs WIDTHxHEIGHT of at least 320x240, not 'axb' (see plinkvort --help)"
    "game|--fullscreen --bogus|2|plinkvort: unknown option '--bogus' (see plinkvort --help)"
    # What the user typed comes back quoted: one line, no control byte.
    "game|--bo\\ngus|2|plinkvort: unknown option '--bo\\x0agus' (see plinkvort --help)"
    "game|\\033[2Jlevel|2|plinkvort: unexpected argument '\\x1b[2Jlevel' (see plinkvort --help)"
    "game|--window 640\\rx480|2|plinkvort: --window needs WIDTHxHEIGHT of at least 320x240, not '640\\x0dx480' (see plinkvort --help)"
    # An answer that cannot be written is a failure, said on stderr.
    "game|--help|2|plinkvort: cannot write standard output: No space left on device|/dev/full"
    "game|--version|2|plinkvort: cannot write standard output: No space left on device|/dev/full"
    "game|--help|2|plinkvort: cannot write standard output: it is closed|closed"
    "game|--version|2|plinkvort: cannot write standard output: it is closed|closed"
    "headless|--version|2|plinkvort-headless: cannot write standard output: No space left on device|/dev/full"
    "headless|--help|2|plinkvort-headless: cannot write standard output: it is closed|closed"
    "headless|--version|2|plinkvort-headless: cannot write standard output: it is closed|closed"
    "game|--bogus --help|2|plinkvort: unknown option '--bogus' (see plinkvort --help)"
    "game|--record|2|plinkvort: --record needs a file name (see plinkvort --help)"
    "game|--replay|2|plinkvort: --replay needs a file name (see plinkvort --help)"
    "game|--record a --replay b|2|plinkvort: --record records a game played, not a replay (see plinkvort --help)"
    "game|--replay-speed 2|2|plinkvort: --replay-speed needs --replay (see plinkvort --help)"
    "game|--replay a --replay-speed 17|2|plinkvort: --replay-speed needs a whole number from 1 to 16 (see plinkvort --help)"
    "game|--replay a --replay-speed 1.5|2|plinkvort: --replay-speed needs a whole number from 1 to 16 (see plinkvort --help)"
    "game|--replay /no/such.rec|2|plinkvort: cannot replay '/no/such.rec': cannot read it: No such file or directory"
    "game|--record /no/such/folder/r.rec|2|plinkvort: cannot record: cannot write '/no/such/folder/r.rec': No such file or directory"
    "game|--levels|2|plinkvort: --levels needs a file name (see plinkvort --help)"
    "game|--levels $work/bad.pvl|2|plinkvort: $work/bad.pvl:4: row 1 of level 1 has 14 values, not 15"
    "game|--window 640x480 --levels $work/bad.pvl|2|plinkvort: $work/bad.pvl:4: row 1 of level 1 has 14 values, not 15"
    "game|--levels $work/none.pvl|2|plinkvort: cannot read level set '$work/none.pvl': No such file or directory"
    "game|--levels $work/fifo|2|plinkvort: cannot read level set '$work/fifo': not a regular file"
    "game|--levels $work/big.pvl|2|plinkvort: cannot read level set '$work/big.pvl': larger than the limit of 1 MiB"
    "game|--levels $work|2|plinkvort: cannot read level set '$work': Is a directory"
    # A replay plays the levels its recording carries: --levels of others is refused.
    "game|--levels $work/good.pvl --replay $work/none.pvr|2|plinkvort: cannot replay '$work/none.pvr': cannot read it: No such file or directory"
    "game|--replay $work/good.pvr --levels $work/built_in.pvl|2|plinkvort: cannot replay '$work/good.pvr': it carries the levels it was played on, which are not those of '$work/built_in.pvl' (it needs no --levels)"
    "game|--replay $work/good.pvr --levels $work/bad.pvl|2|plinkvort: $work/bad.pvl:4: row 1 of level 1 has 14 values, not 15"
    # Accepted: the game goes on to open its window and finds no display.
    "game|--levels $work/good.pvl|1|plinkvort: cannot open a window: no display ("
    "game|--levels $work/good.pvl --record $work/never.pvr|1|plinkvort: cannot open a window: no display ("
    "game|--replay $work/good.pvr|1|plinkvort: cannot open a window: no display ("
    "game|--replay $work/good.pvr --levels $work/good.pvl|1|plinkvort: cannot open a window: no display ("
    "game||1|plinkvort: cannot open a window: no display ("
    "game|--fullscreen|1|plinkvort: cannot open a window: no display ("
    "game|--window 640x480|1|plinkvort: cannot open a window: no display ("
    "game|--window=320x240 --fullscreen|1|plinkvort: cannot open a window: no display ("
    "headless|--help|0|usage: plinkvort-headless [--clock-start SECONDS] [--levels FILE] [OUTPUTS]"
    "headless|--dump-levels|0|# A PlinkVORT level set: 12 rows of 15 colours a level, 0 for an empty cell."
    "headless|--dump-levels $work/run.script|2|plinkvort-headless: --dump-levels takes nothing else"
    "headless|--dump-levels|2|plinkvort-headless: cannot write standard output: No space left on device|/dev/full"
    "headless|--dump-levels|2|plinkvort-headless: cannot write standard output: it is closed|closed"
    "headless|--levels|2|plinkvort-headless: --levels needs a file name"
    "headless|--levels $work/bad.pvl $work/run.script|2|plinkvort-headless: $work/bad.pvl:4: row 1 of level 1 has 14 values, not 15"
    "headless|--levels $work/fifo $work/run.script|2|plinkvort-headless: cannot read level set '$work/fifo': not a regular file"
    "headless|--replay $work/good.pvr --levels $work/built_in.pvl|2|plinkvort-headless: cannot replay '$work/good.pvr': it carries the levels it was played on, which are not those of '$work/built_in.pvl' (it needs no --levels)"
    "headless|--version|0|plinkvort-headless $version"
    "headless|--bogus|2|plinkvort-headless: unknown option '--bogus'"
    # Control bytes in an argument are shown escaped, never sent to the terminal.
    "headless|--\\033[31m|2|plinkvort-headless: unknown option '--\\x1b[31m'"
    "headless|no\\033[2Jsuch|2|plinkvort-headless: cannot read script 'no\\x1b[2Jsuch': No such file or directory"
    "headless|two\\nlines|2|plinkvort-headless: cannot read script 'two\\x0alines': No such file or directory"
)

for case in "${cases[@]}"; do
    IFS='|' read -r program args want_status want_line stdout_to <<<"$case"
    binary=$game
    [ "$program" = headless ] && binary=$headless
    read -ra words <<<"$args"
    argv=()
    for word in "${words[@]}"; do argv+=("$(printf '%b' "$word")"); done
    run() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$binary" "${argv[@]}" 2>"$work/err"; }
    out=""
    case "$stdout_to" in
        "") out=$(run) ;;
        closed) run >&- ;;
        *) run >"$stdout_to" ;;
    esac
    status=$?
    err=$(cat "$work/err")
    line=$(printf '%s\n' "${out:-$err}" | head -n1)
    # A refusal is one line on stderr and nothing on stdout.
    one_line=yes
    if [ "$want_status" = 2 ]; then
        [ -z "$out" ] && [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || one_line=no
        [ "$program" = headless ] && one_line=yes  # the runner adds its usage
    fi
    matches=no
    if [[ $want_line == *"(" ]]; then [[ $line == "$want_line"* ]] && matches=yes; else [ "$line" = "$want_line" ] && matches=yes; fi
    if [ "$status" = "$want_status" ] && [ "$matches" = yes ] && [ "$one_line" = yes ]; then
        printf 'ok   %-9s %-34s %s  %s\n' "$program" "'$args'" "$status" "$line"
    else
        printf 'FAIL %-9s %-34s status %s (want %s), first line: %s (want: %s)%s\n' "$program" "'$args'" \
            "$status" "$want_status" "$line" "$want_line" "$([ "$one_line" = no ] && echo ', not one line on stderr')"
        failures=$((failures + 1))
    fi
done

# A good set plays (all 180 cells of its level are bricks); a bad one is
# refused before the run, which then writes none of its outputs.
out=$("$headless" --levels "$work/good.pvl" "$work/run.script")
[[ $out == *'"bricks_left":180,'* ]] || { echo "FAIL: --levels good.pvl: $out"; failures=$((failures + 1)); }
"$headless" --levels "$work/bad.pvl" --trace "$work/t.trace" --end-shot "$work/end.png" "$work/run.script" 2>/dev/null
status=$?
if [ "$status" = 2 ] && [ ! -e "$work/t.trace" ] && [ ! -e "$work/end.png" ]; then
    echo "ok   headless --levels bad.pvl with outputs: status 2, nothing written"
else
    echo "FAIL: headless --levels bad.pvl with outputs: status $status, written: $(find "$work" -name 't.trace' -o -name 'end.png')"
    failures=$((failures + 1))
fi

# --help fits one screen of 24 lines of 80 columns.
help=$("$game" --help)
[ "$(printf '%s\n' "$help" | wc -l)" -le 24 ] || { echo "FAIL: --help is longer than 24 lines"; failures=$((failures + 1)); }
[ "$(printf '%s\n' "$help" | awk '{ if (length > m) m = length } END { print m }')" -le 80 ] ||
    { echo "FAIL: --help has lines over 80 columns"; failures=$((failures + 1)); }
for key in F11 Alt+Enter --fullscreen --window --version; do
    [[ $help == *"$key"* ]] || { echo "FAIL: --help does not mention $key"; failures=$((failures + 1)); }
done

# --help shows every usage form the README and the documents under docs/
# give, for both programs: its usage lines, a form's continuation lines
# (indented further) joined to it.
documents=("$(dirname "$0")/../../README.md" "$(dirname "$0")"/../../docs/*.md)
usage_forms() {
    awk -v name="$1" '
        $1 == "usage:" && $2 == name { sub(/^usage: +/, ""); form = $0; next }
        form != "" && $1 == name { print form; form = $0; sub(/^ +/, "", form); next }
        form != "" && /^        +\[/ { sub(/^ +/, " "); form = form $0; next }
        form != "" { print form; form = ""; exit }
        END { if (form != "") print form }' | tr -s ' '
}
for program in plinkvort plinkvort-headless; do
    binary=$game
    [ "$program" = plinkvort-headless ] && binary=$headless
    shown=$("$binary" --help | usage_forms "$program")
    forms=$(cat "${documents[@]}" | grep -E "^    (build/)?$program " | grep -v '#' | sed 's|^ *build/||; s|^ *||' |
        tr -s ' ')
    [ -n "$forms" ] || { echo "FAIL: the documents give no usage of $program"; failures=$((failures + 1)); }
    while IFS= read -r form; do
        if grep -qxF -- "$form" <<<"$shown"; then
            echo "ok   $program --help shows: $form"
        else
            echo "FAIL: $program --help does not show the documents' form: $form"
            failures=$((failures + 1))
        fi
    done <<<"$forms"
done

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
