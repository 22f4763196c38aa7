// Reads many SMF files back in one run of the independent reader (Debian's
// python3-mido through the system python): one process for a whole batch
// keeps the property and corpus checks quick.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rendix_test {

struct BatchTrack {
    long deltaSum = 0;     // sum of the delta times of the track
    int unmatchedOffs = 0; // note offs met with no sounding note of that key
    int unmatchedOns = 0;  // notes still sounding at the end of the track
};

struct BatchFile {
    bool ok = false; // mido accepted the file
    std::string error;
    int declaredTracks = -1;      // track count of a 14-byte MThd chunk, else -1
    int mtrkChunks = 0;           // MTrk chunks walked by their lengths after it
    bool chunksCoverFile = false; // ... and ending exactly at the file's end
    std::vector<BatchTrack> tracks;
};

// Reads every file; the result is keyed by path.
std::map<std::string, BatchFile> ReadBatchWithMido(const std::vector<std::string> &paths);

} // namespace rendix_test
