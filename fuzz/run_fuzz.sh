#!/usr/bin/env bash
# Runs the four converter fuzz targets (GS, XG, GM1, GM2) side by side with
# the corpus and the dictionary, then the readers of the settings file and of
# the stored histories, and fails when any of them finds a crash, a sanitizer
# report, a leak or a hung input.
#   fuzz/run_fuzz.sh [seconds per target]     (default 60)
# FUZZ_RUNS=n stops each process after n executions instead of a time;
# FUZZ_WORKERS=n runs n processes per target on one shared corpus (default 1);
# FUZZ_TIMEOUT=s counts an input as hung after s seconds (default 5: the
# instrumented build runs tens of times slower than the library, so a
# second here is far less than a second there; bench/time_inputs checks the
# library itself); FUZZ_JOBS=n runs at most n processes at once (default:
# the processor count, at most 4 per worker). Builds build-fuzz with clang
# when its targets are missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
cpus=$(nproc 2>/dev/null || echo 2)
workers="${FUZZ_WORKERS:-1}"
jobs="${FUZZ_JOBS:-$(( cpus < 4 * workers ? cpus : 4 * workers ))}"

if [ ! -x "$build/bin/fuzz_gm2" ] || [ ! -x "$build/bin/fuzz_settings" ] || [ "${FUZZ_REBUILD:-1}" = 1 ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DVEXMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$cpus" --target fuzz_gs fuzz_xg fuzz_gm1 fuzz_gm2 fuzz_settings fuzz_comma_text
fi

work="$build/fuzz-work"
rm -rf "$work/seeds"
mkdir -p "$work"
python=/usr/bin/python3
"$python" "$root/fuzz/make_corpus.py" "$root" "$work"

limit=(-max_total_time="$seconds")
[ -n "${FUZZ_RUNS:-}" ] && limit=(-runs="$FUZZ_RUNS")

run_one() {
  local flavour=$1 worker=$2
  local corpus="$work/corpus_$flavour" artifacts="$work/artifacts_$flavour"
  # The fuzzer writes what it learns into the first folder only (shared by
  # the workers of one target, which re-read it now and then); the committed
  # corpus and the seeds are read.
  "$build/bin/fuzz_$flavour" "$corpus" "$root/fuzz/corpus" "$work/seeds" \
    -dict="$work/mml.dict" -max_len=8192 -timeout="${FUZZ_TIMEOUT:-5}" -rss_limit_mb=2048 \
    "${limit[@]}" -print_final_stats=1 -artifact_prefix="$artifacts/" \
    >"$work/log_${flavour}_$worker.txt" 2>&1
}

for flavour in gs xg gm1 gm2; do
  mkdir -p "$work/corpus_$flavour" "$work/artifacts_$flavour"
  rm -f "$work/artifacts_$flavour"/* "$work/log_${flavour}"_*.txt
done

status=0
pids=()
names=()
for worker in $(seq 1 "$workers"); do
  for flavour in gs xg gm1 gm2; do
    run_one "$flavour" "$worker" &
    pids+=($!)
    names+=("${flavour}_$worker")
    if [ ${#pids[@]} -ge "$jobs" ]; then
      wait "${pids[0]}" || { echo "fuzz_${names[0]}: failed"; status=1; }
      pids=("${pids[@]:1}")
      names=("${names[@]:1}")
    fi
  done
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "fuzz_${names[$i]}: failed"; status=1; }
done

for flavour in gs xg gm1 gm2; do
  runs=0
  cov=0
  procs=0
  for log in "$work/log_${flavour}"_*.txt; do
    r=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    c=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo 0)
    runs=$((runs + r))
    procs=$((procs + 1))
    [ "$c" -gt "$cov" ] && cov=$c
  done
  found=$(ls "$work/artifacts_$flavour" | wc -l)
  echo "fuzz_$flavour: $runs executions in $procs process(es), $cov coverage edges, $found findings"
  # What the instrumented targets learned, through the library itself: no
  # input may take a second there.
  timer="$root/build/bin/time_inputs"
  if [ -x "$timer" ]; then
    upper=$(echo "$flavour" | tr a-z A-Z)
    "$timer" "$root/build/lib" --flavour "$upper" --limit 1 "$work/corpus_$flavour" \
      "$work/artifacts_$flavour" || { echo "fuzz_$flavour: an input takes over a second"; status=1; }
  fi
  if [ "$found" -ne 0 ]; then
    status=1
    ls "$work/artifacts_$flavour"
    grep -h -m1 -A12 'ERROR\|SUMMARY\|timeout' "$work/log_${flavour}"_*.txt || true
  fi
done

# The readers of the programs' own files, from a few seeds of their own.
mkdir -p "$work/seeds_settings" "$work/seeds_comma_text"
printf '[Form4]\nItems1=a,"b c",\\0\nHeight=12\n[%%General]\nx="a;b"\\x41\n' >"$work/seeds_settings/ini"
printf 'a\0,\0"\0b\0 \0c\0"\0' >"$work/seeds_comma_text/list"
reader_pids=()
for reader in settings comma_text; do
  mkdir -p "$work/corpus_$reader" "$work/artifacts_$reader"
  rm -f "$work/artifacts_$reader"/*
  "$build/bin/fuzz_$reader" "$work/corpus_$reader" "$work/seeds_$reader" -max_len=4096 \
    -timeout="${FUZZ_TIMEOUT:-5}" -rss_limit_mb=2048 "${limit[@]}" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts_$reader/" >"$work/log_$reader.txt" 2>&1 &
  reader_pids+=($!)
done
for reader in settings comma_text; do
  wait "${reader_pids[0]}" || { echo "fuzz_$reader: failed"; status=1; }
  reader_pids=("${reader_pids[@]:1}")
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log_$reader.txt" | grep -o '[0-9]*$' || echo 0)
  found=$(ls "$work/artifacts_$reader" | wc -l)
  echo "fuzz_$reader: $runs executions, $found findings"
  if [ "$found" -ne 0 ]; then
    status=1
    ls "$work/artifacts_$reader"
    grep -h -m1 -A12 'ERROR\|SUMMARY\|timeout' "$work/log_$reader.txt" || true
  fi
done
exit $status
