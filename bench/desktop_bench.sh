#!/usr/bin/env bash
# VexmoraEditor and VexmoraPlayer against Debian's FeatherPad, side by side under Xvfb with real
# keys: start to idle and memory, CPU per key on a 1 MB page, opening, find-next, replace-all.
# Run on demand (not by test.sh), after a build:
#   bench/desktop_bench.sh [--build DIR] [--runs N] [--out FILE] [--wrap]
# With --wrap: the editor with word wrap on and off against FeatherPad with its wrap on, in narrow
# windows where the page's lines wrap.
# Installs the reference editor and the X tools it drives with when they are missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
need=()
command -v featherpad >/dev/null || need+=(featherpad)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v openbox >/dev/null || need+=(openbox)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi
exec python3 "$here/desktop_bench.py" "$@"
