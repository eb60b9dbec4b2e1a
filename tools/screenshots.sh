#!/usr/bin/env bash
# Pictures of the game window under a virtual screen: before, during and
# after a move, and after a level-up, at a factor of 1 to 4 (without one, the
# factor the game chooses for the screen, e.g. under QT_SCALE_FACTOR=2).
# Usage: tools/screenshots.sh [build dir] [out dir] [factor]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-screenshots}
factor=${3:-}
cmake --build "$build" --target shots -j2
# Tall enough for the window at factor 3.
xvfb-run -a -s "-screen 0 2048x1536x24" "$build/bin/shots" "$out" ${factor:+"$factor"}
echo "pictures in $out/"
