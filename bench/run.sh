#!/usr/bin/env bash
# Builds a Release tree without sanitizers (build/bench) and prints the
# performance table: animation frames, start-up, memory, archive.
# Extra arguments go to bench/report.py (--runs N, --moves N, --no-frames,
# --no-archive).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/bench}
bash scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=Release \
  -DBRIKOLO_SANITIZE=OFF -DBRIKOLO_WERROR=OFF -DBRIKOLO_TESTS=OFF -DBRIKOLO_BENCH=ON
cmake --build "$build" -j "$(nproc)"
python3 bench/report.py "$build/bin" "$@"
