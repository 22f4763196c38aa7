#!/usr/bin/env bash
# Instructions of the editor's slow keys on a full 1 MB page, counted by callgrind so that the
# figures repeat on a shared machine: select-all + Delete, its undo, and find-next to the last
# line, each split into the key's own handling and the work after it until the program is idle.
#   bench/editor_callgrind.sh [build dir]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/callgrind_common.sh" editor_key_cost "$@"
mkdir -p "$work/run"
chmod 700 "$work/run"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/cg.%p" "$tool" \
  >"$work/out" 2>"$work/err" || { cat "$work/out" "$work/err" >&2; exit 1; }
printf '%-34s %14s\n' "phase" "instructions"
for f in $(ls -v "$work"/cg.*); do
  what=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
  [ -n "$what" ] || continue
  ir=$(grep -E '^summary:|^totals:' "$f" | head -1 | awk '{print $2}')
  printf '%s\t%s\n' "$what" "$ir"
done | awk -F'\t' '{printf "%-34s %14d\n", $1, $2}'
