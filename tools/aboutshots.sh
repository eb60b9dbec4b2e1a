#!/usr/bin/env bash
# Pictures of full screen, the about box while it moves, the help window on
# two topics and the boss key's icon, under a virtual screen.
# Usage: tools/aboutshots.sh [build dir] [out dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-screenshots}
cmake --build "$build" --target aboutshots gametexts -j2 2>/dev/null ||
  cmake --build "$build" --target aboutshots -j2
help="$PWD/$build/bin/Help/cubes.html"
[ -f "$help" ] || help="$PWD/resources/Help/cubes.html"
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
BRIKOLO_GAME_DIR="$game" xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/aboutshots" "$out" "$help"
echo "pictures in $out/"
