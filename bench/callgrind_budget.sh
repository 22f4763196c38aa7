#!/usr/bin/env bash
# Speed budget of the converter, counted in instructions so that the figures
# repeat on a shared machine: one whole GS_Convert of the reference piece,
# writing its file, at 256 KB and just under 1 MB.
#   bench/callgrind_budget.sh [build dir]   (default: build)
# Prints instructions per input byte for both sizes and the ratio of the two
# counts, and the memory of the call: the seven work buffers (fixed) and the
# heap used beside them; exits 1 when the 1 MB piece costs more than 150
# instructions per byte, the count grows more than 4.2 times from 256 KB to
# 1 MB, or the heap grows with the document.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/callgrind_common.sh" reference_convert "$@"

# Instructions spent inside GS_Convert only (program start and the piece's
# generation are left out).
count() {
  local bytes=$1
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$bytes" \
    --toggle-collect=GS_Convert "$tool" "$bytes" "$work/piece.$bytes.mid" "$work/piece.$bytes.mml" \
    >"$work/out.$bytes" 2>"$work/err.$bytes" || { cat "$work/out.$bytes" "$work/err.$bytes" >&2; exit 1; }
  local ir
  ir=$(grep -E '^summary:|^totals:' "$work/cg.$bytes" | head -1 | awk '{print $2}')
  local size
  size=$(stat -c %s "$work/piece.$bytes.mml")
  local heap
  heap=$(sed -n 's/^heap during the call: peak \([0-9]*\) bytes.*/\1/p' "$work/out.$bytes")
  echo "$ir $size $heap"
}

read -r ir_small size_small heap_small < <(count 262144)
read -r ir_large size_large heap_large < <(count 1048575)
awk -v a="$ir_small" -v sa="$size_small" -v b="$ir_large" -v sb="$size_large" \
    -v ha="$heap_small" -v hb="$heap_large" 'BEGIN {
  ps = a / sa; pl = b / sb; ratio = b / a;
  printf "256 KB piece: %d bytes, %d instructions, %.1f per byte\n", sa, a, ps;
  printf "1 MB piece:   %d bytes, %d instructions, %.1f per byte\n", sb, b, pl;
  printf "ratio 1 MB / 256 KB: %.2f (size ratio %.2f)\n", ratio, sb / sa;
  printf "memory: seven work buffers of 1 MB; heap beside them at its peak %d bytes (256 KB piece), %d bytes (1 MB piece)\n", ha, hb;
  ok = (pl <= 150 && ratio <= 4.2 && hb <= ha);
  printf "budget (<= 150 per byte, ratio <= 4.2, heap not growing): %s\n", ok ? "met" : "NOT met";
  exit ok ? 0 : 1;
}'
