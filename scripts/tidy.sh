#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the project's sources with the
# compile commands of a configured build, and lists each finding once.
#   scripts/tidy.sh [--complexity] [--build DIR] [FOLDER|FILE ...]
# Without paths every module folder, tools/, bench/ and tests/ are read.
# --complexity runs only the cognitive-complexity check (.ci/run does, over
# engine/ and shell/). Exits 1 when there is a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
checks=()
while (($#)); do
  case $1 in
    --complexity) checks=(-checks='-*,readability-function-cognitive-complexity'); shift ;;
    --build) build=$2; shift 2 ;;
    *) break ;;
  esac
done
paths=("$@")
((${#paths[@]})) || paths=(engine platform resources presentation halloffame shell installer tools bench tests)
if [[ ! -f $build/compile_commands.json ]]; then
  echo "No $build/compile_commands.json: configure the build first (scripts/configure.sh $build ...)" >&2
  exit 2
fi
run_tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

# The sources of the chosen paths that the build compiles, as run-clang-tidy's
# file patterns (anchored at the tree's root).
root=$(pwd)
pattern=$(printf '%s|' "${paths[@]%/}")
pattern="^${root}/(${pattern%|})(/|$)"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The compiler's own warnings are judged by the build (-Werror there), not here.
"$run_tidy" -quiet -clang-tidy-binary "$tidy" -p "$build" -j "$(nproc)" "${checks[@]}" \
  -extra-arg=-Wno-error "$pattern" 2>&1 | sed -E 's/\x1b\[[0-9;]*m//g' >"$log" || true

# A header's finding comes once for each file that includes it, and under the
# build's module folders as well as under its own path.
findings=$(sed -nE "s#^(${root}/)(${build}/modules/[a-z]+/)?([^:]+:[0-9]+:[0-9]+: (warning|error):.*\\[[a-z]+-.*\\])\$#\\3#p" "$log" |
  grep -v '\[clang-diagnostic-' | sort -u || true)
if [[ -z $findings ]]; then
  if grep -qE '^(Error|clang-tidy-?[0-9]*: error)' "$log"; then
    cat "$log"
    exit 2
  fi
  echo "clang-tidy: no findings in ${paths[*]}"
  exit 0
fi
echo "$findings"
echo "clang-tidy: $(wc -l <<<"$findings") findings in ${paths[*]}"
exit 1
