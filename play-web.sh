#!/usr/bin/env bash
# Builds the web page (installing what it needs) and serves it on 127.0.0.1.
#   ./play-web.sh [PORT]    (default 8080; open the address it prints)
set -euo pipefail
cd "$(dirname "$0")"
tools/build-web.sh
exec node tools/serve-web.mjs build-web/page --port "${1:-8080}"
