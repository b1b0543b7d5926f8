#!/usr/bin/env bash
# Installs the page's npm packages from their committed lock files, with
# `npm ci`: those of the browser tests and the JavaScript checks
# (playwright-core, ESLint and its plugins) into tests/web/node_modules, and
# with `bundler` those of the page's build (esbuild) into
# tools/page-bundler/node_modules. Each is skipped when what is there was
# installed from the same lock file.
#   tools/web-packages.sh [tests | bundler]    (default tests)
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-tests}" in
  tests) cd tests/web ;;
  bundler) cd tools/page-bundler ;;
  *) echo "usage: tools/web-packages.sh [tests | bundler]" >&2; exit 2 ;;
esac
stamp=node_modules/.installed-from-package-lock.json
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then exit 0; fi
npm ci --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
