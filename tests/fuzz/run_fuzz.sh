#!/usr/bin/env bash
# Runs the fuzz targets of a PLINKVORT_FUZZ build side by side, each for
# PLINKVORT_FUZZ_SECONDS (30 unless set), from the committed seeds and
# dictionaries plus the corpus earlier runs grew in the build folder.
#   tests/fuzz/run_fuzz.sh BUILD_FOLDER
# A crash, a leak, a sanitizer report or an input slower than 10 s fails the
# run; the input that did it is kept in BUILD_FOLDER/fuzz-crashes/ and can be
# replayed with: BUILD_FOLDER/tests/fuzz/TARGET_fuzz FILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${PLINKVORT_FUZZ_SECONDS:-30}
crashes=$build/fuzz-crashes
mkdir -p "$crashes"

targets=(script_parse:script script_run:script play_music:music recording_parse:recording level_file_parse:levels)
pids=()
for entry in "${targets[@]}"; do
  target=${entry%%:*} inputs=${entry#*:}
  corpus=$build/fuzz-corpus/$target
  mkdir -p "$corpus"
  "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
    -dict="$here/$inputs.dict" -artifact_prefix="$crashes/$target-" \
    "$corpus" "$here/seeds/$inputs" >"$build/fuzz-$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]%%:*}
  log=$build/fuzz-$target.log
  if wait "${pids[$i]}"; then
    # The last status line: "#RUNS DONE cov: EDGES ft: FEATURES corp: N/SIZE exec/s: RATE ..."
    stats=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1)
    echo "fuzz $target: $(sed -E 's/^#([0-9]+).*cov: ([0-9]+).*corp: ([0-9]+\/[0-9a-zA-Z]+).*exec\/s: ([0-9]+).*/\1 runs, \4 exec\/s, cov \2 edges, corpus \3/' <<<"$stats")"
  else
    failed=1
    echo "fuzz $target FAILED (log: $log):"
    grep -E 'ERROR|SUMMARY|Test unit written|artifact|deadly signal|timeout' "$log" | head -20 || tail -30 "$log"
  fi
done
exit $failed
