#!/usr/bin/env bash
# The project's static checks, run by ./test.sh before the tests:
#   formatting (.clang-format), shellcheck on every shell script, ESLint on
#   every JavaScript file (its code and its layout), the include directions
#   between the folders (tools/check-layers.py), the file paths the documents
#   name (tools/check-doc-paths.py), the generated tables against
#   what tools/generate_tables.py writes, and clang-tidy (.clang-tidy) over
#   every source the build compiles.
#   tools/check.sh [BUILD_DIR]   - BUILD_DIR holds compile_commands.json (default: build)
# Needs the packages of tools/install-deps.sh test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
[ $# -le 1 ] || { echo "usage: tools/check.sh [BUILD_DIR]" >&2; exit 2; }
failed=()

echo "== format"
tools/check-format.sh || failed+=(format)

echo "== shellcheck"
scripts=()
while IFS= read -r f; do
  case "$f" in
    *.sh) scripts+=("$f") ;;
    *) [ -f "$f" ] && head -n1 "$f" | grep -qE '^#!.*\b(ba)?sh\b' && scripts+=("$f") ;;
  esac
done < <(git ls-files --cached --others --exclude-standard 2>/dev/null || find . -path './build*' -prune -o -type f -print)
if shellcheck "${scripts[@]}"; then echo "shellcheck: ${#scripts[@]} scripts clean"; else failed+=(shellcheck); fi

echo "== javascript"
# ESLint over every JavaScript file, its code rules and its layout
# (tests/web/eslint.config.mjs), from the browser tests' locked npm packages.
js_files=()
while IFS= read -r f; do
  [ -f "$f" ] && js_files+=("$f")
done < <(git ls-files --cached --others --exclude-standard -- '*.js' '*.mjs' '*.cjs')
if tools/web-packages.sh; then
  if tests/web/node_modules/.bin/eslint -c tests/web/eslint.config.mjs "${js_files[@]}"; then
    echo "eslint: ${#js_files[@]} files checked, code and layout clean"
  else
    failed+=(eslint)
  fi
else
  failed+=(javascript)
fi

echo "== layers"
if tools/check-layers.py; then echo "layers: every include follows the layers of HACKING.md"; else failed+=(layers); fi

echo "== doc paths"
if tools/check-doc-paths.py; then
  echo "doc paths: every file README.md, HACKING.md and docs/ name is in the tree"
else
  failed+=(doc-paths)
fi

echo "== tables"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tables_out=$work/tables
if python3 tools/generate_tables.py --out "$tables_out"; then
  stale=()
  while IFS= read -r f; do
    cmp -s "$tables_out/$f" "$f" || stale+=("$f")
  done < <(cd "$tables_out" && find . -type f | sed 's|^\./||' | sort)
  if [ ${#stale[@]} -eq 0 ]; then
    echo "tables: the generated sources match tools/tables/"
  else
    echo "Not what tools/generate_tables.py writes from tools/tables/ (run it and commit the result): ${stale[*]}" >&2
    failed+=(tables)
  fi
else
  failed+=(tables)
fi

echo "== clang-tidy"
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" >/dev/null
fi
# Every source the build compiles; none of them lies in a build folder.
if run-clang-tidy -quiet -p "$build" -j "$(nproc)" "^$root/(?!build)" >"$work/tidy.log" 2>&1; then
  echo "clang-tidy: clean"
else
  # Its findings, without colours and without the tool's own chatter.
  sed 's/\x1b\[[0-9;]*m//g' "$work/tidy.log" |
    grep -vE '^(clang-tidy|Running clang-tidy|[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' >&2 || true
  failed+=(clang-tidy)
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "checks failed: ${failed[*]}" >&2
  exit 1
fi
echo "checks: all clean"
