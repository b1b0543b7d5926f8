#!/usr/bin/env bash
# Installs the Debian packages PlinkVORT needs, when they are missing.
#   tools/install-deps.sh play   - to build and run the game
#   tools/install-deps.sh test   - to build and run every test as well
#   tools/install-deps.sh web    - to build the web page and test it in a browser
#   tools/install-deps.sh measure - to build the game and measure it beside its
#                                   own sound servers (tools/measure-window.sh)
set -euo pipefail
packages=(cmake g++ make pkg-config libsdl2-dev libasound2-dev libx11-dev libpng-dev)
if [ "${1:-play}" = test ]; then
  packages+=(python3 libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils imagemagick
             clang-format clang-tidy shellcheck)
  # Fuzzing and thread checks (clang with libFuzzer and the sanitizer runtimes),
  # the WAV stream check (sox), the ordinary-user runs of the output tests (setpriv).
  packages+=(clang libclang-rt-14-dev llvm sox util-linux)
  # Installing and packaging: the metadata validators, the Debian package tools.
  packages+=(appstream desktop-file-utils man-db file dpkg-dev fakeroot lintian)
fi
# The web page and its browser tests (tools/build-web.sh, tests/web/). npm
# comes with nodejs where that is not Debian's own package.
web=(emscripten chromium firefox-esr nodejs)
command -v npm >/dev/null || web+=(npm)
# The window's measurements: Xvfb and the keys, the sound servers (with a
# session bus of their own for PipeWire), and another game to compare with.
measure=(xvfb xdotool x11-apps pulseaudio pipewire pipewire-pulse wireplumber dbus-daemon lbreakout2)
case "${1:-play}" in
  test) packages+=("${web[@]}") ;;
  measure) packages+=("${measure[@]}") ;;
  web) packages=(cmake make "${web[@]}") ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
