#!/usr/bin/env bash
# Fails when a C++ file of the repository does not match .clang-format, and names the files.
# ./check_format.sh --fix formats them in place.
# ./check_format.sh --staged checks only what is about to be committed (the pre-commit hook).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--staged" ]; then
  # The staged contents are checked, not the working files: a file fixed but not added again
  # would otherwise pass while its unformatted version is committed.
  mapfile -t files < <(git diff --cached --name-only --diff-filter=ACMR -- '*.cpp' '*.h')
  bad=()
  for f in "${files[@]}"; do
    git show ":$f" | clang-format --dry-run -Werror --assume-filename="$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted with .clang-format (run ./check_format.sh --fix and add them again):"
    printf '%s\n' "${bad[@]}"
    exit 1
  fi
  exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 clang-format -i
  exit 0
fi
# One file a check, its name written whole when it fails (the tools' own messages, written from
# many processes at once, would interleave).
bad=$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 1 sh -c 'clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ |
  sort -u)
if [ -n "$bad" ]; then
  echo "Not formatted with .clang-format (run ./check_format.sh --fix):"
  echo "$bad"
  exit 1
fi
echo "All ${#files[@]} C++ files match .clang-format."
