#!/usr/bin/env bash
# Builds PlinkVORT (installing what it needs), runs the static checks
# (tools/check.sh) and every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the web page in a
# real browser.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs=$(nproc)

# The include directions between the folders (see HACKING.md).
tools/check-layers.py

cmake -S . -B build -DPLINKVORT_WERROR=ON >/dev/null
tools/check.sh build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DPLINKVORT_WERROR=ON -DPLINKVORT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -LE 'window|package'

# Thread checks: the sound tests and the SDL audio device's tests under
# ThreadSanitizer (clang): the game thread, the audio callback and the player
# on the clock thread.
cmake -S . -B build-tsan -DCMAKE_CXX_COMPILER=clang++ -DPLINKVORT_WERROR=ON -DPLINKVORT_TSAN=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target plinkvort_sound_tests plinkvort_sdl_audio_tests
export TSAN_OPTIONS=halt_on_error=1
build-tsan/tests/plinkvort_sound_tests --gtest_brief=1
build-tsan/tests/plinkvort_sdl_audio_tests --gtest_brief=1

# Fuzzing: the script parser, scripts run on the virtual clock and play_music
# against a model of its rules, side by side for PLINKVORT_FUZZ_SECONDS each
# (30 unless set), under ASan and UBSan (clang's libFuzzer).
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPLINKVORT_WERROR=ON -DPLINKVORT_FUZZ=ON -DPLINKVORT_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target script_parse_fuzz script_run_fuzz play_music_fuzz recording_parse_fuzz
tests/fuzz/run_fuzz.sh build-fuzz

# The web page, built with emscripten into build-web/, in Debian's chromium
# and firefox-esr.
tests/web/run.sh build/plinkvort-headless
