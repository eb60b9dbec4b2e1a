#!/usr/bin/env bash
# Configures a build tree the way every script here does: Ninja and ccache
# when the machine has them. Usage: scripts/configure.sh <build dir> [cmake args...]
set -euo pipefail
build=$1
shift
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" "$@"
