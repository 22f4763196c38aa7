# Shared set-up for run.sh and test.sh: install what is missing, configure and build.
# Sourced, not run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

VEXMORA_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb1-dev
  qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginecore6-bin
  libfluidsynth-dev fluid-soundfont-gm libsndfile1-dev libasound2-dev
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  python3 python3-mido midicsv valgrind xvfb xauth xdotool openbox x11-utils qt6-translations-l10n
  dbus at-spi2-core
  clang-format
  fonts-ipafont-gothic poppler-utils
)

install_missing_packages() {
  local missing=()
  for p in "${VEXMORA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

JOBS=$(nproc 2>/dev/null || echo 2)

# Both builds keep line tables alone for their debug information: backtraces, sanitizer reports and
# profiles name the file and line, and the compiler spends a fifth less time than on full information.
build_all() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
  cmake --build build -j "$JOBS"
}

build_debug_sanitized() {
  cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DVEXMORA_SANITIZE=ON -DVEXMORA_REALX_TESTS=OFF \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
  cmake --build build-debug -j "$JOBS"
}

# The format check runs on the files being committed, so that an unformatted file is found at its
# commit rather than by the next ./test.sh. A pre-commit hook the developer has made is left alone.
install_format_hook() {
  local hooks hook
  hooks=$(git rev-parse --git-path hooks 2>/dev/null) || return 0 # not a git checkout
  hook="$hooks/pre-commit"
  if [ -e "$hook" ] && ! grep -q "check_format.sh --staged" "$hook"; then
    echo "$hook is your own: the format check is not added to it."
    return 0
  fi
  mkdir -p "$hooks"
  cat >"$hook" <<'HOOK'
#!/bin/sh
# Put here by run.sh and test.sh: the C++ files being committed must match .clang-format.
top=$(git rev-parse --show-toplevel) || exit 1
# A checkout from before the check knew --staged has nothing to run here.
grep -q -- "--staged" "$top/check_format.sh" 2>/dev/null || exit 0
exec "$top/check_format.sh" --staged
HOOK
  chmod +x "$hook"
}
