#!/usr/bin/env bash
# Pictures of the game window under a virtual screen: before, during and
# after a move, and after a level-up. Usage: tools/screenshots.sh [build dir] [out dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-screenshots}
cmake --build "$build" --target shots -j2
xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/shots" "$out"
echo "pictures in $out/"
