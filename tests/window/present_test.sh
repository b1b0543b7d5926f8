#!/usr/bin/env bash
# The window's presentation (present_window) under a virtual X server of its
# own: a whole presentation after the window's surface was made anew.
#   present_test.sh PRESENT_WINDOW
set -uo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
# shellcheck source=tests/support/xvfb.sh
. "$(dirname "$0")/../support/xvfb.sh"
trap stop_game_and_xvfb EXIT

require_tools Xvfb xwininfo timeout
start_xvfb "$work"
timeout 30 "$program" || fail "the presentation test failed"
