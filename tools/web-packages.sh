#!/usr/bin/env bash
# Installs the npm packages of the browser tests and the JavaScript checks
# (playwright-core, ESLint, Prettier) into tests/web/node_modules from the
# committed lock file, with `npm ci`; skipped when what is there was installed
# from the same lock file.
#   tools/web-packages.sh
set -euo pipefail
cd "$(dirname "$0")/../tests/web"
stamp=node_modules/.installed-from-package-lock.json
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then exit 0; fi
npm ci --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
