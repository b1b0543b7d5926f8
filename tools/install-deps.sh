#!/usr/bin/env bash
# Installs the Debian packages PlinkVORT needs, when they are missing.
#   tools/install-deps.sh play     - to build and run the game
#   tools/install-deps.sh package  - to build the game and make its .deb
#   tools/install-deps.sh test     - to build and run every test as well
#   tools/install-deps.sh web      - to build the web page and test it in a browser
#   tools/install-deps.sh measure  - to build the game and measure it beside its
#                                    own sound servers (tools/measure-window.sh)
# When another apt or dpkg holds the package database it waits for it (up to
# ten minutes) instead of failing.
set -euo pipefail
route=${1:-play}
case "$route" in
  play | package | test | web | measure) ;;
  *) echo "usage: tools/install-deps.sh [play | package | test | web | measure]" >&2; exit 2 ;;
esac
packages=(cmake g++ make pkg-config libsdl2-dev libasound2-dev libpulse-dev libx11-dev libpng-dev)
# The Debian package: cpack reads the programs' libraries with dpkg-shlibdeps
# (dpkg-dev), which looks at each file with file.
[ "$route" = package ] && packages+=(dpkg-dev file)
if [ "$route" = test ]; then
  packages+=(python3 libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils imagemagick
             clang-format clang-tidy shellcheck)
  # Fuzzing and thread checks (clang with libFuzzer and the sanitizer runtimes),
  # the WAV stream check (sox), the ordinary-user runs of the output tests (setpriv),
  # the runner's memory measurement (GNU time).
  packages+=(clang libclang-rt-14-dev llvm sox util-linux time)
  # Installing and packaging: the metadata validators, the Debian package tools.
  packages+=(appstream desktop-file-utils man-db file dpkg-dev fakeroot lintian)
  # The window's sound through a sound server of the test's own, recorded
  # from its sink (parec, pactl).
  packages+=(pulseaudio pulseaudio-utils)
fi
# The web page and its browser tests (tools/build-web.sh, tests/web/); the
# page's icons are drawn by the native plinkvort-icon (g++, libpng). npm
# comes with nodejs where that is not Debian's own package.
web=(emscripten g++ libpng-dev chromium firefox-esr nodejs)
command -v npm >/dev/null || web+=(npm)
# The window's measurements: Xvfb and the keys, the sound servers (with a
# session bus of their own for PipeWire), and another game to compare with.
measure=(xvfb xdotool x11-apps pulseaudio pipewire pipewire-pulse wireplumber dbus-daemon lbreakout2)
case "$route" in
  test) packages+=("${web[@]}") ;;
  measure) packages+=("${measure[@]}") ;;
  web) packages=(cmake make "${web[@]}") ;;
esac
# Installed is unpacked and configured: a package whose triggers are still to
# run (another apt is at work) is installed all the same.
missing=()
for p in "${packages[@]}"; do
  case "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" in
    installed | triggers-pending | triggers-awaited) ;;
    *) missing+=("$p") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
wait_for_lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${wait_for_lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
