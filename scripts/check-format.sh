#!/usr/bin/env bash
# Checks the tree's house style without building it, and lists every file that
# breaks a rule:
#  - every C++ file is as clang-format (.clang-format) writes it;
#  - a module includes only its own headers and those of the folders README's
#    folder table lets it use ("may use");
#  - no operating-system header outside platform/ and the developer folders.
# Usage: scripts/check-format.sh   (CLANG_FORMAT=... picks another clang-format than 14)
set -euo pipefail
cd "$(dirname "$0")/.."
# The version is pinned: each formats a little differently.
clang_format=${CLANG_FORMAT:-clang-format-14}
failed=0

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.c' '*.cc' '*.hpp')
# One run over every file; its messages start with the file's name.
mapfile -t unformatted < <("$clang_format" --dry-run -Werror "${sources[@]}" 2>&1 |
  sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error):.*/\1/p' | sort -u)
if ((${#unformatted[@]})); then
  echo "Not formatted as clang-format writes them (run: clang-format -i FILE):"
  printf '  %s\n' "${unformatted[@]}"
  failed=1
fi

if ! python3 scripts/check-includes.py; then
  failed=1
fi

system_headers=$(git grep -nE '#include *<(unistd|fcntl|sys/|linux/|X11/)' -- \
  ':!platform' ':!tools' ':!tests' ':!fuzz' ':!bench' || true)
if [[ -n $system_headers ]]; then
  echo "Operating-system headers belong in platform/:"
  echo "$system_headers" | sed 's/^/  /'
  failed=1
fi

if ((failed == 0)); then
  echo "Style checks passed (${#sources[@]} files)."
fi
exit $failed
