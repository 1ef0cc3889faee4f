#!/usr/bin/env bash
# Formats every C++ source of the project with the tree's .clang-format.
# With --check, formats nothing and fails, naming the files, when any file is
# not in that format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.h' '*.cpp')
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'Not formatted:\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    printf 'Run scripts/format.sh to format them.\n' >&2
    exit 1
  fi
  exit 0
fi
clang-format -i "${files[@]}"
