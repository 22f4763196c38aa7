/*
 * Runs outside readers on an SMF file through the shell. ReadWithMido runs an embedded Python
 * script and parses its tagged output lines into an SmfView. ReadWithMidicsv returns midicsv's
 * text. Both go through RunCommand, which collects everything the command prints along with its
 * exit status. The script and the path are single-quoted, so the shell passes each of them as one
 * argument.
 */
#include "support/smf_reader.h"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace rendix_test {

std::string RunCommand(const std::string &command, int *exitCode) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (exitCode)
            *exitCode = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    // Reading until fread returns 0 keeps output of any length whole.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    int status = pclose(pipe);
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

namespace {
// Wraps s in single quotes, closing, escaping and reopening around each quote inside it: a'b
// becomes 'a'\''b'.
std::string Quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q.push_back(c);
    }
    return q + "'";
}

// Prints: "OK type ticks", then per track "TRACK total", then one line per
// message; or "ERR text".
const char kMidoScript[] = R"PY(
import sys, mido
try:
    f = mido.MidiFile(sys.argv[1], clip=False)
except Exception as e:
    print("ERR", repr(e)); sys.exit(0)
print("OK", f.type, f.ticks_per_beat)
data = open(sys.argv[1], "rb").read()
pos = 0
while pos + 8 <= len(data):
    size = int.from_bytes(data[pos + 4:pos + 8], "big")
    body = data[pos + 8:pos + 8 + size]
    print("CHUNK", data[pos:pos + 4].decode("latin-1"), size, int(body.endswith(b"\xff\x2f\x00")))
    pos += 8 + size
print("COVERED", int(pos == len(data)))
for t in f.tracks:
    print("TRACK", sum(m.time for m in t))
    for m in t:
        print("EV", m)
)PY";
} // namespace

SmfView ReadWithMido(const std::string &path) {
    SmfView view;
    int code = 0;
    std::string out = RunCommand(
        std::string(SYSTEM_PYTHON) + " -c " + Quote(kMidoScript) + " " + Quote(path) + " 2>&1", &code);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string head;
        // Each line starts with a tag word; the rest of the line is read according to that tag.
        words >> head;
        if (head == "OK") {
            view.ok = true;
            words >> view.type >> view.ticksPerBeat;
        } else if (head == "ERR") {
            view.error = line;
        } else if (head == "CHUNK") {
            SmfChunk chunk;
            int endsWithEndOfTrack = 0;
            words >> chunk.type >> chunk.length >> endsWithEndOfTrack;
            chunk.endsWithEndOfTrack = endsWithEndOfTrack != 0;
            view.chunks.push_back(chunk);
        } else if (head == "COVERED") {
            int covered = 0;
            words >> covered;
            view.chunksCoverFile = covered != 0;
        } else if (head == "TRACK") {
            view.tracks.emplace_back();
            words >> view.tracks.back().totalTicks;
        } else if (head == "EV" && !view.tracks.empty()) {
            view.tracks.back().events.push_back(line.substr(3));
        } else if (!line.empty()) {
            view.error += line + "\n";
        }
    }
    // A nonzero exit marks the view not ok even after an OK line. The script exits 0 on an ERR
    // line, and there ok stays false only because no OK line was printed.
    if (code != 0)
        view.ok = false;
    return view;
}

std::string ReadWithMidicsv(const std::string &path, int *exitCode) {
    return RunCommand(std::string(MIDICSV_PROGRAM) + " " + Quote(path) + " 2>&1", exitCode);
}

} // namespace rendix_test
