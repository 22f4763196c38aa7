#!/bin/sh
# Fails when a file the kit ships (given as arguments) carries a test double, a test hook or a
# path of the machine that built it (the source or the build folder).
# usage: check_shipped_binaries.sh <source folder> <build folder> <file>...
source_dir=$1
build_dir=$2
shift 2
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Names that only tests have a use for. "Recorder (broken)" was a pretend device of the diagnostic
# MIDI recorder; the recorder itself is a documented tool for users and stays.
test_names='Test|Scripted|Fake|Hook|Answerer|setRecordFile|readRecording|beepCount|setProgramDir'
test_names="$test_names|forceSilent|forcedSilent|setSilentOutput|setConfigRoot|renderMidi|setSoundFont|VEXMORA_SOURCE|RENDIX_BUILD|Recorder \\(broken\\)"
for file in "$@"; do
    if [ ! -f "$file" ]; then
        echo "missing: $file"
        status=1
        continue
    fi
    # The exported names and the whole symbol table: a hidden test hook still ships.
    symbols=$( (nm -D -C --defined-only "$file" 2>/dev/null; nm -C --defined-only "$file" 2>/dev/null) | sort -u)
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
    found=$(strings -a "$work/stripped" | grep -F -e "Recorder (broken)" -e "$source_dir" -e "$build_dir")
    if [ -n "$found" ]; then
        echo "test-only text or a build machine's path in $file:"
        printf '%s\n' "$found" | head -20
        status=1
    fi
done
[ $status -eq 0 ] && echo "checked $#: no test code, no build machine's path"
exit $status
