#!/usr/bin/env bash
# `cmake --install` into a prefix of its own: exactly the files of
# installed_tree.txt (APP_ID standing for the application id), icons of their
# sizes with an alpha channel, manual pages that man reads without a warning,
# and a desktop entry and AppStream metainfo that their validators pass; the
# README's uninstall takes all of it away again.
#   install_test.sh BUILD APP_ID VERSION
set -uo pipefail
build=$1
app_id=$2
version=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in appstreamcli desktop-file-validate file man; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/install-deps.sh test)"; exit 1; }
done

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install failed"; exit 1; }

(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$work/tree"
sed "s/APP_ID/$app_id/" "$here/installed_tree.txt" | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/tree" >"$work/tree.diff" || { cat "$work/tree.diff"; fail "the installed files differ (- expected, + installed)"; }
echo "installed: $(wc -l <"$work/tree") files under the prefix"

for program in plinkvort plinkvort-headless; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done
[ "$("$prefix/bin/plinkvort-headless" --version)" = "plinkvort-headless $version" ] || fail "the installed runner's version"

for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$icon" ] || continue
    kind=$(file -b "$icon")
    [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA, non-interlaced" ]] || fail "icon ${size}x$size is $kind"
done

for page in plinkvort plinkvort-headless; do
    file=$prefix/share/man/man6/$page.6.gz
    [ -f "$file" ] || continue
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^NAME" || fail "man $page has no NAME section"
done

desktop=$prefix/share/applications/$app_id.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    echo "desktop-file-validate $app_id.desktop: no complaints"
else
    fail "desktop-file-validate: $out"
fi

metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
if out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
    echo "appstreamcli validate --no-net --pedantic:"
    printf '%s\n' "$out" | sed 's/^/  /'
else
    printf '%s\n' "$out"
    fail "appstreamcli validate refuses $app_id.metainfo.xml"
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo names no release $version"

# The README's uninstall, run on this prefix, leaves nothing of the game: no
# file and no folder of its own. It reads a list of this install's files, not
# the build's install_manifest.txt, which a package build in the same folder
# rewrites with the package's paths.
find "$prefix" -type f -o -type l >"$work/installed_files.txt"
uninstall=$(awk '/so to uninstall:$/ { on = 1; next } on && /^    / { sub(/^    /, ""); print; next } on && NF { exit }' \
    "$here/../../README.md")
[ -n "$uninstall" ] || fail "the README shows no uninstall"
uninstall=${uninstall//sudo /}
uninstall=${uninstall//build-release\/install_manifest.txt/$work/installed_files.txt}
uninstall=${uninstall//\/usr\/local/$prefix}
if ! (set -e; eval "$uninstall") >"$work/uninstall.log" 2>&1; then
    fail "the README's uninstall failed: $(cat "$work/uninstall.log")"
fi
left=$(cd "$prefix" && find . \( -type f -o -type l -o -iname '*plinkvort*' \) | sed 's|^\./||')
[ -z "$left" ] || fail "the README's uninstall left: $left"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
