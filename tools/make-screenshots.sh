#!/usr/bin/env bash
# Shoots docs/game.png with the headless runner and enlarges it 5 x 6 to
# docs/game-4x3.png, the shape the window shows (as docs/title-4x3.png is of
# docs/title.png): the screenshots of the README and the AppStream metainfo.
#   tools/make-screenshots.sh [BUILD]    (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
runner=${1:-build}/plinkvort-headless
[ -x "$runner" ] || { echo "make-screenshots: no $runner; build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$OLDPWD/$runner" "$OLDPWD/tools/screenshots.script" >/dev/null)
cp "$work/game.png" docs/game.png
convert docs/game.png -scale 500%x600% docs/game-4x3.png
