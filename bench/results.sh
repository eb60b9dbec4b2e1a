#!/usr/bin/env bash
# The results site under load: builds brikolo-results and its load program in
# a Release tree (build/bench) and prints the figures of README's performance
# table. Run by hand; takes some minutes. Arguments go to
# bench/results_bench.py (--sizes 100000,1000000 --requests 20000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/bench}
bash scripts/configure.sh "$build" -DCMAKE_BUILD_TYPE=Release \
  -DBRIKOLO_SANITIZE=OFF -DBRIKOLO_WERROR=OFF -DBRIKOLO_TESTS=OFF -DBRIKOLO_BENCH=ON
cmake --build "$build" -j2 --target brikolo-results results_load
python3 bench/results_bench.py "$build/bin" "$@"
