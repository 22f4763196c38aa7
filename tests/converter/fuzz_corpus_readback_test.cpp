// The fuzz corpus (fuzz/corpus, inputs the fuzzer kept for the paths they
// reach) read back: every input that converts, and whose own header is a
// whole MThd chunk declaring its track total, gives a file the independent
// reader accepts, with the MTrk chunks the library reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rendix.h"
#include "smf_batch_reader.h"
#include "support/smf_reader.h"

namespace {

namespace fs = std::filesystem;

struct Success {
    std::string input;
    std::string path;
    int reportedTracks = 0; // track lines of the track-data report
    int documentTracks = 0; // the document's track total (GS_MaxTrack)
};

int ReportedTracks() {
    std::string report;
    GS_TotalTime(report);
    int n = 0;
    for (size_t at = 0; (at = report.find(" Track", at)) != std::string::npos; ++at)
        ++n;
    return n;
}

TEST(FuzzCorpus, ConvertedInputsReadBackWithTheirTracks) {
    const fs::path corpus = fs::path(RENDIX_TEST_SOURCE_DIR) / ".." / ".." / "fuzz" / "corpus";
    if (!fs::exists(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    const fs::path out = fs::temp_directory_path() / ("vexmora-corpus-" + std::to_string(::getpid()));
    fs::create_directories(out);
    std::vector<Success> successes;
    int inputs = 0;
    for (const auto &entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream f(entry.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(f)), {});
        if (data.empty())
            continue;
        ++inputs;
        // The first byte picks the call in the fuzz target; here every input is
        // converted.
        std::string text = data.substr(1);
        text.push_back('\0');
        const long length = static_cast<long>(data.size() - 1);
        Success s;
        s.input = entry.path().filename().string();
        s.path = (out / (s.input + ".mid")).string();
        std::string log;
        if (GS_Convert(s.path.data(), text.data(), length, log) <= 0)
            continue;
        s.reportedTracks = ReportedTracks();
        std::string none;
        s.documentTracks = GS_MaxTrack(none.data(), text.data(), length, log);
        successes.push_back(s);
    }
    ASSERT_GT(inputs, 0);
    std::vector<std::string> paths;
    for (const Success &s : successes)
        paths.push_back(s.path);
    auto read = rendix_test::ReadBatchWithMido(paths);
    int checked = 0;
    for (const Success &s : successes) {
        SCOPED_TRACE(s.input);
        const rendix_test::BatchFile &f = read[s.path];
        // The MThd chunk is the document's own bytes; only a document whose
        // header is a whole MThd chunk declaring its real track total can give a
        // file that a reader accepts. For those the rest is ours to get right.
        if (f.declaredTracks < 0 || f.declaredTracks != s.documentTracks)
            continue;
        ++checked;
        if (!f.ok && f.error.find("data byte must be in range") != std::string::npos) {
            // Raw bytes and system-exclusive data go out as the document writes
            // them, also above 127; mido refuses those, midicsv reads them.
            int code = -1;
            rendix_test::ReadWithMidicsv(s.path, &code);
            EXPECT_EQ(code, 0) << f.error;
        } else {
            EXPECT_TRUE(f.ok) << f.error;
        }
        EXPECT_TRUE(f.chunksCoverFile);
        EXPECT_EQ(f.mtrkChunks, s.reportedTracks);
        EXPECT_EQ(f.mtrkChunks, f.declaredTracks);
    }
    RecordProperty("read_back", checked);
    fs::remove_all(out);
    RecordProperty("converted", static_cast<int>(successes.size()));
}

} // namespace
