#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a while over its seeds.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#
# New inputs the fuzzers find are kept in build/fuzz/corpus/<target>; a crash
# leaves its input in build/fuzz/findings/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-30}
shift || true
build=${FUZZ_BUILD_DIR:-build/fuzz}
CC=clang-14 CXX=clang++-14 bash scripts/configure.sh "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIKOLO_FUZZ=ON -DBRIKOLO_TESTS=OFF -DBRIKOLO_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

mkdir -p "$build/findings" "$build/logs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
  local t=$1 rc=0
  mkdir -p "$build/corpus/$t"
  "$build/bin/$t" "$build/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=2560 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" >"$build/logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$build/logs/$t.rc"
}

running=0
for t in "${targets[@]}"; do
  rm -f "$build/logs/$t.rc"
  run "$t" &
  running=$((running + 1))
  if [ $running -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for t in "${targets[@]}"; do
  [ "$(cat "$build/logs/$t.rc" 2>/dev/null)" = 0 ] || failed+=("$t")
done

for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  echo "$t: $runs inputs in ${seconds}s"
done
if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "=== $t failed; its input is in $build/findings/ ==="
    tail -n 60 "$build/logs/$t.log"
  done
  exit 1
fi
