#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
source "$(dirname "$0")/scripts_common.sh"
install_missing_packages
install_format_hook
# Every C++ file matches .clang-format before anything is built.
./check_format.sh
build_all
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build --output-on-failure -j "$JOBS"

# The whole tree once more in Debug (Qt's own checks on: a slot reached after its object's
# destructor, a wrong cast) under AddressSanitizer and UndefinedBehaviorSanitizer, every test but
# the real-X group (which drives the same windows through the window system); the real-window group
# that runs the editor while assistive technology reads it (label Accessibility) does run here. Leaks and reports in
# third-party code that must not fail the run are listed, with the reason, in tests/sanitizer/.
# verify_asan_link_order=0: the start tests preload their probe into the programs ahead of the
# sanitizer's runtime, which the programs load themselves.
build_debug_sanitized
sanitized=(
  ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:suppressions=$PWD/tests/sanitizer/asan.supp"
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizer/ubsan.supp"
)
# The tests that start the browser engine: Chromium inside libQt6WebEngineCore frees some of its
# own objects with a sized delete of a base type, which AddressSanitizer reports as a
# new-delete-type-mismatch (in Chromium's code, not ours). Only those tests run without that one
# check; every other report stays on for them.
browser_tests='^(WebPreview\.|ToolWindows\.FirstShowingsFitTheirControlsAndTitle$)'
env "${sanitized[@]}" ctest --test-dir build-debug --output-on-failure -j "$JOBS" -LE RealX -E "$browser_tests"
env "${sanitized[@]/verify_asan_link_order=0/verify_asan_link_order=0:new_delete_type_mismatch=0}" \
  ctest --test-dir build-debug --output-on-failure -j "$JOBS" -LE RealX -R "$browser_tests"

# The converter fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer): each of the four flavours runs
# for a bounded time with the corpus and the dictionary; a crash, sanitizer report, leak or slow input fails here.
FUZZ_JOBS="$JOBS" fuzz/run_fuzz.sh "${VEXMORA_FUZZ_SECONDS:-60}"
