#!/usr/bin/env bash
# Formats every C++ source of the project with the tree's .clang-format.
# With --check, formats nothing and fails, naming the files, when any file is
# not in that format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.h' '*.cpp')
if [ "${1:-}" = "--check" ]; then
  # Batches of files, several at a time; a batch that fails is checked file
  # by file to name the ones out of format.
  mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" sh -c '
    present=""
    for f; do [ -f "$f" ] && present="$present
$f"; done
    [ -n "$present" ] || exit 0
    printf "%s\n" "$present" | sed "/^$/d" | tr "\n" "\0" | xargs -0 clang-format --dry-run -Werror >/dev/null 2>&1 && exit 0
    for f; do
      [ -f "$f" ] || continue
      clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"
    done' sh | sort)
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'Not formatted:\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    printf 'Run scripts/format.sh to format them.\n' >&2
    exit 1
  fi
  exit 0
fi
clang-format -i "${files[@]}"
