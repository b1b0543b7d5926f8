#!/bin/sh
# Applies one mutant to the source, builds, runs a test command and puts the
# file back, so a maintainer can see whether the tests notice a fault.
#
#   tools/try-mutant.sh FILE LINE OLD NEW -- TEST-COMMAND...
#
# OLD is replaced by NEW once, on line LINE of FILE (both taken literally).
# The build folder is $BUILD (default: build). Prints "KILLED" when the test
# command fails with the mutant and "SURVIVED" when it passes; exits 0 when
# killed, 1 when the mutant survived and 2 when it could not be tried (the
# file is not clean, OLD is not on the line, the build failed).
set -eu

usage() {
    echo "usage: $0 FILE LINE OLD NEW -- TEST-COMMAND..." >&2
    exit 2
}

[ "$#" -ge 6 ] || usage
file=$1
line=$2
old=$3
new=$4
[ "$5" = "--" ] || usage
shift 5
build=${BUILD:-build}

case $line in
'' | *[!0-9]*) usage ;;
esac
if ! git diff --quiet -- "$file"; then
    echo "$file has changes of its own; commit or stash them first" >&2
    exit 2
fi

restore() { git checkout -- "$file"; }
trap restore EXIT
trap 'exit 2' INT TERM

# Literal replacement of the first OLD on the line, done by awk's index()
# so that neither string is read as a pattern.
awk -v n="$line" -v old="$old" -v new="$new" '
    NR == n {
        at = index($0, old)
        if (at == 0) { exit 3 }
        $0 = substr($0, 1, at - 1) new substr($0, at + length(old))
        done = 1
    }
    { print }
    END { if (!done) exit 3 }
' "$file" >"$file.mutant" || {
    rm -f "$file.mutant"
    echo "line $line of $file does not hold: $old" >&2
    exit 2
}
cat "$file.mutant" >"$file"
rm -f "$file.mutant"
echo "mutant: $file:$line: $(sed -n "${line}p" "$file")"

if ! cmake --build "$build" -j"${JOBS:-6}" >"$build/try-mutant-build.log" 2>&1; then
    echo "the mutant does not build; see $build/try-mutant-build.log" >&2
    exit 2
fi

if "$@"; then
    echo "SURVIVED"
    status=1
else
    echo "KILLED"
    status=0
fi
restore
trap - EXIT
# Build the file as it was, so the next try starts from the real program.
cmake --build "$build" -j"${JOBS:-6}" >"$build/try-mutant-build.log" 2>&1 || true
exit "$status"
