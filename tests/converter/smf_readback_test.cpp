// Converted files read back by independent readers: python3-mido and midicsv
// must accept every chunk and find the tracks and events where we put them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_reader.h"

using rendix_test::Document;
using rendix_test::RendixLibrary;
using rendix_test::SmfView;

namespace fs = std::filesystem;

namespace {

class ReadBack : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gs.Load("GS"));
        // Naming the folder by process id keeps concurrently running test processes from sharing
        // one; TearDown removes it whole.
        dir = fs::temp_directory_path() / ("smf_readback_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every call writes the same song.mid, so a second conversion in one test replaces the first;
    // a failed conversion is only an EXPECT, so the path still comes back and the reader's own
    // failure shows next.
    std::string Convert(const std::string &mml) {
        std::string path = (dir / "song.mid").string();
        std::string log;
        int n = gs.ConvertText(path, mml, log);
        EXPECT_GT(n, 0) << log;
        return path;
    }

    // rfind at position 0 is a prefix test: only note_on and note_off texts stay, so tempo, text
    // and end-of-track meta messages drop out.
    static std::vector<std::string> Notes(const rendix_test::SmfTrackView &track) {
        std::vector<std::string> notes;
        for (const std::string &e : track.events)
            if (e.rfind("note_", 0) == 0)
                notes.push_back(e);
        return notes;
    }

    RendixLibrary gs;
    fs::path dir;
};

TEST_F(ReadBack, MidoFindsTracksEventsAndTimes) {
    std::string path = Convert(Document("<1>=T120 c4 d4 e4 f4\n<2>=o3 c2 c2\n", 2));
    SmfView v = rendix_test::ReadWithMido(path);
    ASSERT_TRUE(v.ok) << v.error;
    EXPECT_EQ(v.type, 1);
    EXPECT_EQ(v.ticksPerBeat, 480);
    ASSERT_EQ(v.tracks.size(), 2u);
    EXPECT_TRUE(v.chunksCoverFile);
    // One MThd chunk followed by one MTrk chunk per track, so two tracks give three chunks.
    ASSERT_EQ(v.chunks.size(), 3u);
    EXPECT_EQ(v.chunks[0].type, "MThd");
    EXPECT_EQ(v.chunks[0].length, 6);
    for (size_t i = 1; i < v.chunks.size(); ++i) {
        EXPECT_EQ(v.chunks[i].type, "MTrk");
        EXPECT_TRUE(v.chunks[i].endsWithEndOfTrack);
    }

    const auto &first = v.tracks[0];
    // Four quarter notes at 480 ticks per beat: 4 × 480 = 1920.
    EXPECT_EQ(first.totalTicks, 1920);
    ASSERT_FALSE(first.events.empty());
    // T120 gives 500000 microseconds per quarter note, the first event at time 0.
    EXPECT_EQ(first.events.front(), "MetaMessage('set_tempo', tempo=500000, time=0)");
    EXPECT_EQ(first.events.back(), "MetaMessage('end_of_track', time=0)");
    // Note ends read back as note_on with velocity 0, each 480 ticks after its start; c, d, e, f
    // land on keys 48, 50, 52, 53.
    std::vector<std::string> expected = {
        "note_on channel=0 note=48 velocity=80 time=0", "note_on channel=0 note=48 velocity=0 time=480",
        "note_on channel=0 note=50 velocity=80 time=0", "note_on channel=0 note=50 velocity=0 time=480",
        "note_on channel=0 note=52 velocity=80 time=0", "note_on channel=0 note=52 velocity=0 time=480",
        "note_on channel=0 note=53 velocity=80 time=0", "note_on channel=0 note=53 velocity=0 time=480"};
    EXPECT_EQ(Notes(first), expected);

    const auto &second = v.tracks[1];
    EXPECT_EQ(second.totalTicks, 1920);
    // Block <2> sounds on channel 1, and o3 puts its c at key 36; two half notes again total 1920
    // ticks.
    EXPECT_EQ(Notes(second).front(), "note_on channel=1 note=36 velocity=80 time=0");

    std::string report;
    gs.TotalTime(report);
    EXPECT_NE(report.find("Ch.1\n Track1 Phrase"), std::string::npos);
    EXPECT_NE(report.find("Total1920\nCh.2\n"), std::string::npos) << report;
}

// The "=" in one channel's line splits it into two tracks on the same channel; the second must
// open with a note_on carrying its own status byte, read here as channel=0. Each track holds three
// eighths: 3 × 240 = 720 ticks.
TEST_F(ReadBack, TracksOfOneChannelEachStartWithAFullStatus) {
    std::string path = Convert(Document("<1>=c8d8e8=e8d8c8\n", 2));
    SmfView v = rendix_test::ReadWithMido(path);
    ASSERT_TRUE(v.ok) << v.error;
    ASSERT_EQ(v.tracks.size(), 2u);
    EXPECT_TRUE(v.chunksCoverFile);
    EXPECT_EQ(v.chunks.size(), 3u);
    EXPECT_EQ(Notes(v.tracks[0]).size(), 6u);
    EXPECT_EQ(Notes(v.tracks[1]).front(), "note_on channel=0 note=52 velocity=80 time=0");
    EXPECT_EQ(v.tracks[0].totalTicks, 720);
    EXPECT_EQ(v.tracks[1].totalTicks, 720);
}

TEST_F(ReadBack, MidicsvAgreesOnHeaderTracksAndOrder) {
    std::string path = Convert(Document("<1>=T100 \"Title\" c4 r4 e4\n<10>=o2 c4\n", 2));
    int code = -1;
    std::string csv = rendix_test::ReadWithMidicsv(path, &code);
    ASSERT_EQ(code, 0) << csv;
    // Header fields: format 1, two tracks, 480 ticks per quarter note.
    EXPECT_NE(csv.find("0, 0, Header, 1, 2, 480\n"), std::string::npos) << csv;
    std::istringstream lines(csv);
    std::string line;
    std::vector<std::string> order;
    int ends = 0;
    while (std::getline(lines, line)) {
        if (line.find("End_track") != std::string::npos)
            ++ends;
        // Only records of track 1 begin with "1, ", so order holds that track's events in file
        // order.
        if (line.rfind("1, ", 0) == 0)
            order.push_back(line);
    }
    EXPECT_EQ(ends, 2);
    ASSERT_GE(order.size(), 7u);
    EXPECT_EQ(order.front(), "1, 0, Start_track");
    // c4, r4 and e4 take 480 ticks each, so track 1 ends at 1440.
    EXPECT_EQ(order.back(), "1, 1440, End_track");
    // The rest shows as the time between the first note's end and the second.
    EXPECT_NE(csv.find("1, 480, Note_on_c, 0, 48, 0\n1, 960, Note_on_c, 0, 52, 80\n"), std::string::npos)
        << csv;
    // Block <10> plays on channel 9, and o2 puts its c at key 24.
    EXPECT_NE(csv.find("2, 0, Note_on_c, 9, 24, 80\n"), std::string::npos) << csv;
}

} // namespace
