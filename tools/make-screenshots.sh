#!/usr/bin/env bash
# Shoots every screenshot of docs/ with the headless runner, from the script
# of the whole-game test (tests/e2e/short_game.script): docs/title.png and
# docs/game.png, the exact 320 x 200 pictures, and each enlarged 5 x 6 to
# docs/*-4x3.png, the shape the window shows. They are the screenshots of the
# README and the AppStream metainfo; the whole-game test fails while the
# 320 x 200 ones differ from what the run shoots.
#   tools/make-screenshots.sh [RUNNER]    (default build/plinkvort-headless)
set -euo pipefail
cd "$(dirname "$0")/.."
runner=$(realpath "${1:-build/plinkvort-headless}")
[ -x "$runner" ] || { echo "make-screenshots: no runner at $runner; build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$runner" "$OLDPWD/tests/e2e/short_game.script" >/dev/null)
for shot in title game; do
  cp "$work/$shot.png" "docs/$shot.png"
  # Without ImageMagick's time chunks, so the same picture makes the same file.
  convert "docs/$shot.png" -scale 500%x600% -define png:exclude-chunk=date,time "docs/$shot-4x3.png"
done
