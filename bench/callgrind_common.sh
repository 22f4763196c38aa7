# What the callgrind scripts of bench/ share; sourced, with the script's own arguments:
#   source "$here/callgrind_common.sh" TARGET [build dir]
# Sets `tool` to the built TARGET (exits 2 when it or valgrind is missing) and `work` to a
# temporary folder removed at exit.
callgrind_tool="$1"
build="${2:-$here/../build}"
tool="$build/bin/$callgrind_tool"
if [ ! -x "$tool" ]; then
  echo "missing $tool: build the target $callgrind_tool first" >&2
  exit 2
fi
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
