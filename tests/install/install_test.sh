#!/usr/bin/env bash
# `cmake --install` into a prefix of its own: exactly the files of
# installed_tree.txt (APP_ID standing for the application id), icons of their
# sizes with an alpha channel, manual pages that man reads without a warning,
# and a desktop entry and AppStream metainfo that their validators pass; the
# README's uninstall takes all of it away again.
#   install_test.sh BUILD APP_ID VERSION
set -uo pipefail
build=$(cd "$1" && pwd)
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
# The level sets installed with the game play on the installed runner.
printf 'at 0.5\ntap enter\nat 1.2\nstate\n' >"$work/start.script"
for set in "$prefix"/share/games/plinkvort/levels/*.pvl; do
    state=$("$prefix/bin/plinkvort-headless" --levels "$set" "$work/start.script") ||
        fail "the installed runner refuses $(basename "$set")"
    [[ $state == '{"t":1.2,"mode":"graphics",'* ]] || fail "$(basename "$set") plays as: $state"
done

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
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null)
    grep -q "^NAME" <<<"$rendered" || fail "man $page has no NAME section"
    # An entry short enough to stand beside its text must not run into it
    # reading its last word twice ("wait D D seconds after ...").
    doubled=$(grep -E '^ {7}[^ ]+ ([^ ]+) +\1( |$)' <<<"$rendered")
    [ -z "$doubled" ] || fail "man $page renders an entry into its text: $doubled"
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

# The README's lines as typed: its prefix install and uninstall and its apt
# lines, in a root shell without sudo and in a user's shell through sudo,
# into a fresh prefix and into one that has some of the install's folders
# already. Stand-ins on PATH: a sudo that a root shell must not need (it
# fails, as a missing one would), or, for the user, one that logs and runs
# its command beside an `id -u` that says 1000; an apt that logs. Afterwards
# nothing of the game is left, no folder the install made either, and every
# folder that was there before is still there. The uninstall reads a list
# of this install's files, not the build's install_manifest.txt, which a
# package build in the same folder rewrites with the package's paths.
readme=$here/../../README.md
# The code block after the README's line that ends with $1.
readme_block() {
    awk -v end="$1" 'substr($0, length($0) - length(end) + 1) == end { on = 1; next }
        on && /^    / { sub(/^    /, ""); print; next } on && NF { exit }' "$readme"
}
install_lines=$(readme_block "install with CMake:" | grep -v '^cmake -S\|^cmake --build')
uninstall_lines=$(readme_block "so to uninstall:")
apt_lines=$(readme_block "the first line says which:" | grep '^sudo=\|apt ')
sudo_word="\$sudo"
apt_lines+=$'\n'$(grep -o "\`$sudo_word apt remove [^\`]*\`" "$readme" | tr -d '`')
for block in install_lines uninstall_lines apt_lines; do
    [[ ${!block} == *"$sudo_word "* ]] || fail "the README shows no $block with $sudo_word"
done
mkdir -p "$work/root-bin" "$work/user-bin"
cat >"$work/root-bin/sudo" <<'STANDIN'
#!/bin/sh
echo "sudo $*" >>"$STANDIN_LOG"
exit 127
STANDIN
cat >"$work/user-bin/sudo" <<'STANDIN'
#!/bin/sh
echo "sudo $*" >>"$STANDIN_LOG"
exec "$@"
STANDIN
cat >"$work/user-bin/id" <<'STANDIN'
#!/bin/sh
[ "$1" = -u ] && { echo 1000; exit 0; }
exec /usr/bin/id "$@"
STANDIN
cat >"$work/root-bin/apt" <<'STANDIN'
#!/bin/sh
echo "apt $*" >>"$STANDIN_LOG"
STANDIN
cp "$work/root-bin/apt" "$work/user-bin/apt"
chmod +x "$work"/root-bin/* "$work"/user-bin/*

# shell | folders there before the install (under the prefix)
readme_cases=("root|" "user|" "root|bin share/man/man6 share/applications" "user|bin share/man/man6"
    "root|share/games")
for case in "${readme_cases[@]}"; do
    IFS='|' read -r shell before <<<"$case"
    what="the README's lines in a $shell shell${before:+ with $before there}"
    failures_before=$failures
    home=$work/readme
    rm -rf "$home"
    mkdir -p "$home/prefix"
    for folder in $before; do mkdir -p "$home/prefix/$folder"; done
    (cd "$home/prefix" && find . -mindepth 1 | LC_ALL=C sort) >"$home/before"
    run_readme() {
        local lines=$1
        lines=${lines//build-release\/install_manifest.txt/$home/installed_files.txt}
        lines=${lines//build-release\/install_folders.txt/$home/install_folders.txt}
        lines=${lines//build-release/$build}
        lines=${lines//\/usr\/local/$home/prefix}
        (set -e; cd "$home"; PATH="$work/$shell-bin:$PATH" STANDIN_LOG="$home/standins.log" eval "$lines") \
            >>"$home/run.log" 2>&1
    }
    : >"$home/standins.log"
    if ! run_readme "$install_lines"; then
        fail "$what: the install failed: $(cat "$home/run.log")"
        continue
    fi
    cp "$build/install_folders.txt" "$home/install_folders.txt"
    find "$home/prefix" -type f -o -type l >"$home/installed_files.txt"
    [ -x "$home/prefix/bin/plinkvort" ] || fail "$what: no bin/plinkvort installed"
    run_readme "$uninstall_lines" || fail "$what: the uninstall failed: $(cat "$home/run.log")"
    run_readme "$apt_lines" || fail "$what: the apt lines failed: $(cat "$home/run.log")"
    left=$(cd "$home/prefix" && find . -mindepth 1 | LC_ALL=C sort | comm -13 "$home/before" -)
    [ -z "$left" ] || fail "$what: the uninstall left: $(tr '\n' ' ' <<<"$left")"
    gone=$(cd "$home/prefix" && find . -mindepth 1 | LC_ALL=C sort | comm -23 "$home/before" -)
    [ -z "$gone" ] || fail "$what: the uninstall removed what was there before: $(tr '\n' ' ' <<<"$gone")"
    apt_seen=$(grep '^apt ' "$home/standins.log" | tr '\n' ';')
    [ "$apt_seen" = "apt install ./build-deb/plinkvort_${version}_amd64.deb;apt remove plinkvort;" ] ||
        fail "$what: apt was run as: $apt_seen"
    sudo_calls=$(grep -c '^sudo ' "$home/standins.log")
    if [ "$shell" = root ]; then
        [ "$sudo_calls" = 0 ] || fail "$what: sudo was called: $(grep '^sudo ' "$home/standins.log")"
    else
        # Every line that needs root, through sudo: the install, the two of
        # the uninstall and the two of apt.
        [ "$sudo_calls" = 5 ] || fail "$what: sudo was called $sudo_calls times, not 5: $(cat "$home/standins.log")"
    fi
    [ "$failures" = "$failures_before" ] && echo "ok: $what"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
