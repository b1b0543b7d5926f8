#!/usr/bin/env bash
# Rewrites the expected trace, screenshot and recording of the whole-game
# regression test from a fresh run of the headless runner, and the
# screenshots of docs/ that the same run shoots (tools/make-screenshots.sh).
# Only for a change that is meant to alter play (new screens, sound timing,
# rules): look at the new screenshots and the trace diff before committing
# them, and raise GAME_BEHAVIOUR_VERSION (game/behaviour_version.h;
# BehaviourVersionTest says how).
#   tests/e2e/regenerate_game.sh [path/to/plinkvort-headless]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
runner="$(realpath "${1:-$here/../../build/plinkvort-headless}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$runner" --trace short_game.trace --record short_game.pvr "$here/short_game.script" >/dev/null)
cp "$work/short_game.trace" "$work/short_game.png" "$work/short_game.pvr" "$here/expected/"
"$here/../../tools/make-screenshots.sh" "$runner"
git -C "$here/../.." diff --stat -- tests/e2e/expected docs || true
