#!/usr/bin/env bash
# Rewrites the expected trace and screenshot of the whole-game regression test
# from a fresh run of the headless runner. Only for a change that is meant to
# alter play (new screens, sound timing, rules): look at the new screenshot and
# the trace diff before committing them, and raise GAME_BEHAVIOUR_VERSION
# (game/behaviour_version.h; BehaviourVersionTest says how).
#   tests/e2e/regenerate_game.sh [path/to/plinkvort-headless]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
runner="$(realpath "${1:-$here/../../build/plinkvort-headless}")"
cd "$here/expected"
"$runner" --trace short_game.trace ../short_game.script >/dev/null
git -C "$here" diff --stat -- expected || true
