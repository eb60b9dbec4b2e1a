#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build/release}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBRIKOLO_TESTS=OFF -DBRIKOLO_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
exec "$build/bin/cubes" "$@"
