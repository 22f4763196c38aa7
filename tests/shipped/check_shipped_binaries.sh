#!/bin/sh
# Fails when a file the kit ships (given as arguments) carries a test double, a test hook or the
# build machine's source path. usage: check_shipped_binaries.sh <source folder> <file>...
source_dir=$1
shift
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Names that only tests have a use for.
test_names='ForTests|ForTesting|Scripted|Fake|Hook|Answerer|setRecordFile|readRecording|beepCount|setProgramDir|Recorder \(broken\)'
for file in "$@"; do
    if [ ! -f "$file" ]; then
        echo "missing: $file"
        status=1
        continue
    fi
    case $file in
    *.so) symbols=$(nm -D -C --defined-only "$file") ;;
    *) symbols=$(nm -C --defined-only "$file" 2>/dev/null) ;;
    esac
    if [ -z "$symbols" ]; then
        echo "no symbols read from $file"
        status=1
    fi
    found=$(printf '%s\n' "$symbols" | grep -E "$test_names")
    if [ -n "$found" ]; then
        echo "test-only names in $file:"
        printf '%s\n' "$found" | head -20
        status=1
    fi
    # The debug information names the folders it was built in, for a debugger; it is not
    # read by the code, so only what stays without it counts.
    objcopy --strip-debug "$file" "$work/stripped" || status=1
    found=$(strings -a "$work/stripped" | grep -E "Recorder \(broken\)|$source_dir")
    if [ -n "$found" ]; then
        echo "test-only text or the source path in $file:"
        printf '%s\n' "$found" | head -20
        status=1
    fi
done
[ $status -eq 0 ] && echo "checked $#: no test code, no source path"
exit $status
