#!/usr/bin/env bash
# Builds PlinkVORT (installing what it needs) and runs every check and test,
# one line per phase with its time:
#   checks         tools/check.sh: formatting, shellcheck, ESLint, layers, doc paths, tables, clang-tidy
#   build          the Release configuration, as users build it, with GCC and
#                  warnings as errors (build/)
#   tests          every test of that build (ctest)
#   clang build    the same configuration with Clang, warnings as errors (build-clang/)
#   sanitizers     the tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#                  but for the window and package ones (build-sanitize/)
#   thread checks  the sound and SDL audio tests under ThreadSanitizer (build-tsan/)
#   fuzzing        the fuzz targets side by side, PLINKVORT_FUZZ_SECONDS each
#                  (30 unless set), under ASan and UBSan (build-fuzz/)
#   web build      the web page, with emscripten (build-web/)
#   browsers       the web page's tests in chromium and firefox-esr
# Each phase's output goes to a log in its build folder's logs/, named on the
# phase's line when it fails. While a phase runs, its progress shows (tests
# done of all, the build's percentage, the check or browser test file under
# way): on a terminal on one line rewritten in place, elsewhere on a line
# every 30 s and, in the browser phase, a line as each test file ends. The
# whole run takes 10-13 minutes on 15 cores, 18-20 on 2.
# The last line is the verdict: "all N tests passed in ... (N passed, 0
# failed, K skipped: NAME; ...)", N counted over every phase that runs tests,
# or what failed and where its log is. The exit status is 0 only when all
# passed; a skipped test is not a failure.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs=$(nproc)
started=$SECONDS
total_passed=0 total_failed=0
failures=()  # "PHASE (log: LOG)" for each phase that failed or could not run
skips=()       # "PHASE: TEST" for each test that was skipped
skip_lines=()  # "skipped: PHASE: TEST # WHY", where the why is known
echo "PlinkVORT: checks and tests in 9 phases, a line for each as it ends; the logs are in the build folders"
echo "The whole run usually takes 10-13 minutes on 15 cores, 18-20 on 2, longer on a busy machine; this one has $jobs."

and_skipped() {  # COUNT: ", COUNT skipped", or nothing for none
  [ "$1" -eq 0 ] || echo ", $1 skipped"
}

duration() {  # SECONDS
  if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}

# A phase's line: its name, its time since START and its result. STATUS 0 is
# a pass; anything else adds the phase and its log to the verdict's failures.
report() {  # NAME START STATUS RESULT LOG
  local line
  line=$(printf '%-14s %9s  %s' "$1" "$(duration $((SECONDS - $2)))" "$4")
  if [ "$3" -eq 0 ]; then
    echo "$line"
  else
    echo "$line; log: $5"
    failures+=("$1 (log: $5)")
  fi
}

skipped() {  # NAME REASON
  printf '%-14s %9s  %s\n' "$1" "" "not run: $2"
  failures+=("$1 (not run: $2)")
}

# What the phase under way is doing, read from its LOG: the test files of the
# browsers, the tests ctest has done, the build's percentage, the check under
# way. Empty when the log says nothing yet.
doing() {  # LOG
  local line
  line=$(grep -E '^browser file [0-9]+ of [0-9]+: |^ *[0-9]+/[0-9]+ Test +#|^\[ *[0-9]+%\]|^== ' "$1" 2>/dev/null | tail -1) || true
  doing_line "$line"
}

# The words for one LINE of a log that says what a phase is doing.
doing_line() {  # LINE
  case "$1" in
    "browser file "*) sed -E 's/^browser file ([0-9]+) of ([0-9]+): ([a-z]+ [^:]+)(: .*)?$/file \1 of \2, \3\4/' <<<"$1" ;;
    "== "*) echo "checking ${1#== }" ;;
    "["*) sed -E 's/^\[ *([0-9]+)%\].*/building, \1 %/' <<<"$1" ;;
    ?*) sed -E 's/^ *([0-9]+)\/([0-9]+) Test.*/\1 of \2 tests done/' <<<"$1" ;;
  esac
}

# Shows the progress of PHASE, begun at START, while its LOG grows: on a
# terminal one line rewritten every second, elsewhere a line every 30 s and
# one as each browser test file ends. Runs in a subshell of its own, ended
# with SIGTERM, at which it says the files that ended since its last look.
watch_progress() {  # PHASE START LOG
  local said=$SECONDS what line columns
  ended_before=0
  if [ -t 1 ]; then
    columns=$(tput cols 2>/dev/null || echo 80)
    while sleep 1; do
      # Cut to the terminal's width, so that the line never wraps.
      what=$(doing "$3")
      line=$(printf '%-14s %9s  %s' "$1" "$(duration $((SECONDS - $2)))" "${what:-running}")
      printf '\r\033[K%s' "${line:0:columns-1}"
    done
  fi
  trap 'say_ended "$@"; exit 0' TERM
  # A sleep waited for, so that SIGTERM is taken at once.
  while sleep 1 & wait $!; do
    if say_ended "$@"; then
      said=$SECONDS
    elif [ $((SECONDS - said)) -ge 30 ]; then
      what=$(doing "$3")
      printf '%-14s %9s  ... %s\n' "$1" "$(duration $((SECONDS - $2)))" "${what:-running}"
      said=$SECONDS
    fi
  done
}

# A line for each browser test file that ended since the last call; false
# when none did.
say_ended() {  # PHASE START LOG
  local ended line
  ended=$(grep -cE '^browser file [0-9]+ of [0-9]+: .*: [0-9]+ passed' "$3" 2>/dev/null) || true
  [ "${ended:-0}" -gt "$ended_before" ] || return 1
  grep -E '^browser file [0-9]+ of [0-9]+: .*: [0-9]+ passed' "$3" | tail -n +$((ended_before + 1)) |
    head -n $((ended - ended_before)) | while IFS= read -r line; do
      printf '%-14s %9s  ... %s\n' "$1" "$(duration $((SECONDS - $2)))" "$(doing_line "$line")"
    done
  ended_before=$ended
}

watcher=""
stop_watching() {
  [ -n "$watcher" ] || return 0
  kill "$watcher" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  watcher=""
  if [ -t 1 ]; then printf '\r\033[K'; fi
}
trap stop_watching EXIT

phase=checks phase_start=$SECONDS  # the phase under way, for its progress
# Runs COMMAND with its output, standard and error, in LOG, showing the
# progress of the phase under way meanwhile.
logged() {  # LOG COMMAND...
  local log=$1 status=0
  shift
  mkdir -p "$(dirname "$log")"
  : >"$log"
  watch_progress "$phase" "$phase_start" "$log" &
  watcher=$!
  "$@" >"$log" 2>&1 || status=$?
  stop_watching
  return "$status"
}

# The phase under way from now on: its NAME, for its progress lines.
begin() {  # NAME
  phase=$1 phase_start=$SECONDS
}

# Configures BUILD_DIR with the CMake options and builds it, or the TARGETs.
build_in() {  # BUILD_DIR CMAKE_OPTION... [-- TARGET...]
  local dir=$1 options=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -eq 0 ] || { shift; targets=(--target "$@"); }
  cmake -S . -B "$dir" "${options[@]}" && cmake --build "$dir" -j"$jobs" "${targets[@]}"
}

# The line of a phase whose build failed, with the build's first errors.
build_failed() {  # NAME START LOG
  local errors
  errors=$(grep -m3 -E 'error:|CMake Error|No rule to make|undefined reference' "$3" | sed -E 's/^[[:space:]]+//' | paste -sd'|' | cut -c1-240 || true)
  report "$1" "$2" 1 "FAILED to build: ${errors:-see the log}" "$3"
}

# A phase that runs ctest in BUILD_DIR: its line counts the tests and names
# those that failed.
ctest_phase() {  # NAME START BUILD_DIR LOG CTEST_OPTION...
  local name=$1 start=$2 dir=$3 log=$4 status=0 summary passed skipped failed all names test
  shift 4
  logged "$log" ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" "$@" || status=$?
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
  if [ -z "$summary" ]; then
    total_failed=$((total_failed + 1))
    report "$name" "$start" 1 "FAILED: ctest ended without its summary" "$log"
    return
  fi
  read -r failed all < <(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1 \2/' <<<"$summary")
  # ctest counts a skipped test among those that passed.
  skipped=0
  while IFS= read -r test; do
    skips+=("$name: $test") skip_lines+=("skipped: $name: $test # see $log") skipped=$((skipped + 1))
  done < <(sed -n '/^The following tests did not run:/,/^$/p' "$log" | sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+).* \(Skipped\).*/\1/p')
  passed=$((all - failed - skipped))
  total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
  if [ "$status" -eq 0 ] && [ "$failed" -eq 0 ]; then
    report "$name" "$start" 0 "$passed passed$(and_skipped "$skipped")" "$log"
  else
    names=$(sed -n '/^The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+).*/\1/p' |
      head -10 | paste -sd' ' || true)
    report "$name" "$start" 1 "FAILED: $failed of $all: $names" "$log"
  fi
}

# Google Test programs run one after another, their output in LOG: the phase's
# line counts their tests and names those that failed.
gtest_phase() {  # NAME START LOG PROGRAM...
  local name=$1 start=$2 log=$3 program out status passed=0 failed=0 count names=""
  shift 3
  : >"$log"
  for program in "$@"; do
    out=$log.$(basename "$program") status=0
    "$program" --gtest_brief=1 >"$out" 2>&1 || status=$?
    cat "$out" >>"$log"
    count=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p' "$out" | tail -1)
    passed=$((passed + ${count:-0}))
    count=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:$/\1/p' "$out" | tail -1)
    count=${count:-0}
    names+=$(sed -nE 's/^\[  FAILED  \] ([A-Za-z0-9_]+\.[A-Za-z0-9_/]+).*/ \1/p' "$out" | sort -u | paste -sd'\0' || true)
    # A sanitizer's report ends the program before Google Test counts.
    if [ "$status" -ne 0 ] && [ "$count" -eq 0 ]; then
      count=1 names+=" $(basename "$program") (stopped with status $status)"
    fi
    failed=$((failed + count))
    rm -f "$out"
  done
  total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
  if [ "$failed" -eq 0 ]; then
    report "$name" "$start" 0 "$passed passed" "$log"
  else
    report "$name" "$start" 1 "FAILED: $failed:$names" "$log"
  fi
}

# checks (the build's configuration gives clang-tidy its compile commands)
checks() { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPLINKVORT_WERROR=ON && tools/check.sh build; }
begin checks
start=$SECONDS
if logged build/logs/checks.log checks; then
  report checks "$start" 0 "clean: formatting, shellcheck, ESLint, layers, doc paths, tables, clang-tidy" build/logs/checks.log
else
  failed_checks=$(sed -n 's/^checks failed: //p' build/logs/checks.log | tail -1)
  report checks "$start" 1 "FAILED: ${failed_checks:-see the log}" build/logs/checks.log
fi

# build and tests
begin build
start=$SECONDS built=no
if logged build/logs/build.log build_in build -DCMAKE_BUILD_TYPE=Release -DPLINKVORT_WERROR=ON; then
  built=yes
  report build "$start" 0 "GCC, Release, warnings as errors" build/logs/build.log
  begin tests
  ctest_phase tests "$SECONDS" build build/logs/tests.log
else
  build_failed build "$start" build/logs/build.log
  skipped tests "the build failed"
fi

# clang build: only built, since its tests are the tests above once more.
begin "clang build"
start=$SECONDS
if logged build-clang/logs/build.log \
  build_in build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DPLINKVORT_WERROR=ON; then
  report "clang build" "$start" 0 "Clang, Release, warnings as errors" build-clang/logs/build.log
else
  build_failed "clang build" "$start" build-clang/logs/build.log
fi

# sanitizers
begin sanitizers
start=$SECONDS
if logged build-sanitize/logs/build.log \
  build_in build-sanitize -DPLINKVORT_WERROR=ON -DPLINKVORT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug; then
  ctest_phase sanitizers "$start" build-sanitize build-sanitize/logs/tests.log -LE 'window|package'
else
  build_failed sanitizers "$start" build-sanitize/logs/build.log
fi

# thread checks: the game thread appending notes and posting mail while the
# sound thread takes them.
begin "thread checks"
start=$SECONDS
if logged build-tsan/logs/build.log build_in build-tsan -DCMAKE_CXX_COMPILER=clang++ -DPLINKVORT_WERROR=ON \
  -DPLINKVORT_TSAN=ON -- plinkvort_sound_tests plinkvort_sdl_audio_tests; then
  export TSAN_OPTIONS=halt_on_error=1
  gtest_phase "thread checks" "$start" build-tsan/logs/tests.log \
    build-tsan/tests/plinkvort_sound_tests build-tsan/tests/plinkvort_sdl_audio_tests
else
  build_failed "thread checks" "$start" build-tsan/logs/build.log
fi

# fuzzing: the script parser, scripts run on the virtual clock, play_music
# against a model of its rules, the recording parser against its writer and
# the level file parser against its writer; each target counts as one test.
begin fuzzing
start=$SECONDS
if logged build-fuzz/logs/build.log build_in build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPLINKVORT_WERROR=ON \
  -DPLINKVORT_FUZZ=ON -DPLINKVORT_TESTS=OFF -- script_parse_fuzz script_run_fuzz play_music_fuzz recording_parse_fuzz \
  level_file_parse_fuzz; then
  status=0
  logged build-fuzz/logs/fuzzing.log tests/fuzz/run_fuzz.sh build-fuzz || status=$?
  passed=$(grep -cE '^fuzz [a-z_]+: ' build-fuzz/logs/fuzzing.log || true)
  failed=$(grep -cE '^fuzz [a-z_]+ FAILED' build-fuzz/logs/fuzzing.log || true)
  [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
  total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
  if [ "$status" -eq 0 ]; then
    report fuzzing "$start" 0 "$passed targets passed, nothing found" build-fuzz/logs/fuzzing.log
  else
    report fuzzing "$start" 1 "FAILED: $(grep -oE '^fuzz [a-z_]+ FAILED' build-fuzz/logs/fuzzing.log | paste -sd' ')" \
      build-fuzz/logs/fuzzing.log
  fi
else
  build_failed fuzzing "$start" build-fuzz/logs/build.log
fi

# web build and browsers (the browser tests compare the page with the runner
# of the build above)
begin "web build"
start=$SECONDS
if logged build-web/logs/build.log tools/build-web.sh; then
  report "web build" "$start" 0 "emscripten, into build-web/" build-web/logs/build.log
  if [ "$built" = yes ]; then
    begin browsers
    start=$SECONDS status=0
    logged build-web/logs/browsers.log tests/web/run.sh build/plinkvort-headless || status=$?
    counts=$(sed -nE 's/^browser tests: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/p' \
      build-web/logs/browsers.log | tail -1)
    read -r passed failed skipped <<<"${counts:-0 0 0}"
    # "skipped: BROWSER FILE: NAME # WHY", the why shown before the verdict.
    while IFS= read -r test; do
      skips+=("browsers: ${test%% # *}") skip_lines+=("skipped: browsers: $test")
    done < <(sed -n 's/^skipped: //p' build-web/logs/browsers.log)
    [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
    total_passed=$((total_passed + passed)) total_failed=$((total_failed + failed))
    if [ "$status" -eq 0 ]; then
      report browsers "$start" 0 "$passed passed$(and_skipped "$skipped")" build-web/logs/browsers.log
    else
      report browsers "$start" 1 "FAILED: $failed of $((passed + failed))" build-web/logs/browsers.log
    fi
  else
    skipped browsers "the build failed, and they need its runner"
  fi
else
  build_failed "web build" "$start" build-web/logs/build.log
  skipped browsers "the web build failed"
fi

took=$(duration $((SECONDS - started)))
skipped=""
[ ${#skip_lines[@]} -eq 0 ] || printf '%s\n' "${skip_lines[@]}"
[ ${#skips[@]} -eq 0 ] || skipped=", ${#skips[@]} skipped: $(printf '%s; ' "${skips[@]}" | sed 's/; $//')"
if [ ${#failures[@]} -eq 0 ] && [ "$total_failed" -eq 0 ]; then
  echo "all $total_passed tests passed in $took ($total_passed passed, 0 failed$skipped)"
else
  echo "FAILED in $took: $(printf '%s; ' "${failures[@]}" | sed 's/; $//') ($total_passed passed, $total_failed failed$skipped)"
  exit 1
fi
