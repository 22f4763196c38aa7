// Reads an SMF file back with an independent reader (Debian's python3-mido
// through the system python, and midicsv), so that a test does not check our
// output only with our own code.
#pragma once

#include <string>
#include <vector>

namespace rendix_test {

struct SmfTrackView {
    long totalTicks = 0;             // sum of the delta times
    std::vector<std::string> events; // mido's text of each message, in order
};

struct SmfChunk {
    std::string type;
    long length = 0;
    bool endsWithEndOfTrack = false;
};

struct SmfView {
    bool ok = false;   // the reader accepted the file
    std::string error; // reader's complaint when not ok
    int type = -1;
    int ticksPerBeat = 0;
    std::vector<SmfTrackView> tracks;
    std::vector<SmfChunk> chunks; // walked by their declared lengths
    bool chunksCoverFile = false; // the chunks end exactly at the file's end
};

// Parses the file with mido (strict: chunk lengths and event data must agree).
SmfView ReadWithMido(const std::string &path);

// midicsv's CSV text of the file; empty when midicsv refused it.
std::string ReadWithMidicsv(const std::string &path, int *exitCode = nullptr);

// Runs a shell command and returns its standard output.
std::string RunCommand(const std::string &command, int *exitCode = nullptr);

} // namespace rendix_test
