#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
source "$(dirname "$0")/scripts_common.sh"
install_missing_packages
# Every C++ file matches .clang-format before anything is built.
./check_format.sh
build_all
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build --output-on-failure -j "$JOBS"

# The converter once more under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVEXMORA_CONVERTER_ONLY=ON -DVEXMORA_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"

# The converter fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer): each of the four flavours runs
# for a bounded time with the corpus and the dictionary; a crash, sanitizer report, leak or slow input fails here.
FUZZ_JOBS="$JOBS" fuzz/run_fuzz.sh "${VEXMORA_FUZZ_SECONDS:-60}"
