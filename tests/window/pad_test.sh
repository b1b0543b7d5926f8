#!/usr/bin/env bash
# The window program played from a virtual game controller (pad_window) under
# a virtual X server of its own.
#   pad_test.sh PAD_WINDOW
set -uo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# shellcheck source=tests/support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"

for tool in Xvfb xwininfo timeout; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps.sh test)"
done
start_xvfb "$work"
# The whole script takes about fifteen seconds; a game that hangs is stopped.
timeout 60 "$program"
