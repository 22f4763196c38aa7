#include "smf_batch_reader.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/smf_reader.h"

namespace rendix_test {

namespace {

// For each path given on standard input prints "FILE path", then "HDR
// declared mtrk covered" (the header's track count, -1 unless the file starts
// with a 14-byte MThd chunk, and the MTrk chunks walked by their lengths),
// then "ERR text" or "OK" and one "TRACK sum offs ons" per track. Notes
// pair up per channel and key: an off (or an on with velocity 0) closes the
// oldest sounding note of its key.
const char kScript[] = R"PY(
import sys, mido
for line in sys.stdin:
    path = line.rstrip("\n")
    print("FILE", path)
    data = open(path, "rb").read()
    header = data[:8] == b"MThd\0\0\0\x06" and (len(data) == 14 or data[14:18] == b"MTrk")
    declared = int.from_bytes(data[10:12], "big") if header else -1
    pos, mtrk = (14, 0) if header else (0, 0)
    while pos + 8 <= len(data) and data[pos:pos + 4] == b"MTrk":
        mtrk += 1
        pos += 8 + int.from_bytes(data[pos + 4:pos + 8], "big")
    print("HDR", declared, mtrk, int(pos == len(data)))
    try:
        f = mido.MidiFile(path, clip=False)
    except Exception as e:
        print("ERR", repr(e).replace("\n", " "))
        continue
    print("OK")
    for t in f.tracks:
        sounding, offs, total = {}, 0, 0
        for m in t:
            total += m.time
            if m.type == "note_on" and m.velocity > 0:
                k = (m.channel, m.note)
                sounding[k] = sounding.get(k, 0) + 1
            elif m.type in ("note_on", "note_off"):
                k = (m.channel, m.note)
                if sounding.get(k, 0) > 0:
                    sounding[k] -= 1
                else:
                    offs += 1
        print("TRACK", total, offs, sum(sounding.values()))
)PY";

} // namespace

std::map<std::string, BatchFile> ReadBatchWithMido(const std::vector<std::string> &paths) {
    std::map<std::string, BatchFile> result;
    char scriptPath[] = "/tmp/vexmora-batch-XXXXXX";
    const int fd = mkstemp(scriptPath);
    if (fd < 0)
        return result;
    close(fd);
    const std::string listPath = std::string(scriptPath) + ".list";
    {
        std::ofstream script(scriptPath);
        script << kScript;
        std::ofstream list(listPath);
        for (const std::string &p : paths)
            list << p << "\n";
    }
    int code = 0;
    const std::string out =
        RunCommand(std::string(SYSTEM_PYTHON) + " " + scriptPath + " < " + listPath, &code);
    std::remove(scriptPath);
    std::remove(listPath.c_str());
    std::istringstream lines(out);
    std::string line;
    BatchFile *current = nullptr;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "FILE") {
            current = &result[line.substr(5)];
        } else if (current == nullptr) {
            continue;
        } else if (tag == "ERR") {
            current->error = line.substr(4);
        } else if (tag == "HDR") {
            int covered = 0;
            words >> current->declaredTracks >> current->mtrkChunks >> covered;
            current->chunksCoverFile = covered != 0;
        } else if (tag == "OK") {
            current->ok = true;
        } else if (tag == "TRACK") {
            BatchTrack t;
            words >> t.deltaSum >> t.unmatchedOffs >> t.unmatchedOns;
            current->tracks.push_back(t);
        }
    }
    return result;
}

} // namespace rendix_test
