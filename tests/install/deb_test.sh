#!/usr/bin/env bash
# The Debian package, made by CPack from the build: named
# plinkvort_VERSION_ARCH.deb, section games, dependencies found by
# dpkg-shlibdeps (the SDL, PNG and PulseAudio client libraries among them), the installed tree
# under /usr with the programs in /usr/games, where the README starts the game from a root shell;
# extracted, its runner plays a short script; lintian finds no
# error (its warnings are printed).
#   deb_test.sh BUILD APP_ID VERSION
set -uo pipefail
build=$1
app_id=$2
version=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot lintian; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/install-deps.sh test)"; exit 1; }
done

arch=$(dpkg --print-architecture)
deb=$work/plinkvort_${version}_$arch.deb
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
[ -f "$deb" ] || { ls "$work"; echo "FAIL: no $(basename "$deb")"; exit 1; }
echo "built $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = plinkvort ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
for library in libsdl2-2.0-0 libpng16-16 libpulse0 libc6 libstdc++6; do
    [[ $depends == *"$library ("* ]] || fail "Depends names no $library with its version"
done

# Every installed file under /usr, the programs in /usr/games, and nothing else.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./usr/||' | LC_ALL=C sort >"$work/tree"
sed "s/APP_ID/$app_id/; s|^bin/|games/|" "$here/installed_tree.txt" | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/tree" || fail "the package's files differ from the installed tree (- expected, + in the package)"

dpkg-deb --extract "$deb" "$work/root" || fail "dpkg-deb --extract"
printf 'at 1\ntap enter\nat 3\nstate\nshot game.png\nend\n' >"$work/short.script"
state=$(cd "$work" && root/usr/games/plinkvort-headless short.script) || fail "the extracted runner failed"
[[ $state == '{"t":3,"mode":"graphics",'* ]] || fail "the extracted runner's state: $state"
[ "$(file -b "$work/game.png")" = "PNG image data, 320 x 200, 8-bit colormap, non-interlaced" ] ||
    fail "the extracted runner's shot: $(file -b "$work/game.png")"
echo "the extracted runner plays: ${state:0:60}..."
# The level set the package holds, where the README says it is, plays.
set=$work/root/usr/share/games/plinkvort/levels/castles.pvl
grep -q 'usr/share/games/plinkvort/levels/castles.pvl' "$here/../../README.md" ||
    fail "the README does not say where the package puts castles.pvl"
state=$(cd "$work" && root/usr/games/plinkvort-headless --levels "$set" short.script) ||
    fail "the extracted runner refuses the packaged castles.pvl"
[[ $state == '{"t":3,"mode":"graphics",'* ]] || fail "the packaged castles.pvl plays as: $state"

# The README's way to start the installed game where /usr/games is not on
# PATH (a root shell's) names the program the package holds.
started=$(grep -o "\`/usr/games/[^\`]*\`" "$here/../../README.md" | tr -d "\`" | sort -u)
[ -n "$started" ] || fail "the README does not say how to start the game from /usr/games"
for program in $started; do
    [ -x "$work/root$program" ] || fail "the README starts $program, which the package does not hold"
done

# Errors fail; warnings and the rest are shown for the record.
lintian --tag-display-limit 0 --display-info "$deb" >"$work/lintian" 2>&1
echo "lintian:"
sed 's/^/  /' "$work/lintian"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"
grep -Eq '^(E|W|I|N|P): ' "$work/lintian" || [ ! -s "$work/lintian" ] || fail "lintian did not run: see above"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
