// Whole documents through GS_Convert that lean on the chord and note stages:
// named chords, note mode, chord groups, portamento doubling and the number
// stage. Every file is read back with mido, and the track totals of our
// report are checked against the sum of the deltas that mido reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_reader.h"

namespace {

using rendix_test::Document;
using rendix_test::ReadWithMido;
using rendix_test::RendixLibrary;
using rendix_test::SmfView;

using Events = std::vector<std::string>;

std::string On(int note, int velocity, int time, int channel = 0) {
    char text[96];
    std::snprintf(text, sizeof text, "note_on channel=%d note=%d velocity=%d time=%d", channel, note,
                  velocity, time);
    return text;
}

std::string Cc(int control, int value, int time, int channel = 0) {
    char text[96];
    std::snprintf(text, sizeof text, "control_change channel=%d control=%d value=%d time=%d", channel,
                  control, value, time);
    return text;
}

// The channel messages of a track as mido prints them; meta events left out.
Events ChannelEvents(const rendix_test::SmfTrackView &track) {
    Events out;
    for (const std::string &e : track.events)
        if (e.rfind("note_", 0) == 0 || e.rfind("control_change", 0) == 0)
            out.push_back(e);
    return out;
}

class ChordDocuments : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gs.Load("GS"));
        path = "/tmp/chord_note_documents_" + std::to_string(getpid()) + ".mid";
    }
    void TearDown() override { std::remove(path.c_str()); }

    // Converts a track block and reads the file back; fails the test when the
    // conversion or the reader fails.
    SmfView Convert(const std::string &body, int tracks) {
        std::string log;
        std::remove(path.c_str());
        int written = gs.ConvertText(path, Document(body, tracks), log);
        EXPECT_GT(written, 0) << body << "\n" << log;
        SmfView view = ReadWithMido(path);
        EXPECT_TRUE(view.ok) << body << "\n" << view.error;
        EXPECT_EQ(static_cast<int>(view.tracks.size()), tracks) << body;
        // Our own report must agree with the deltas that mido read.
        std::string report;
        gs.TotalTime(report);
        for (size_t i = 0; i < view.tracks.size(); ++i) {
            std::string line = " Track" + std::to_string(i + 1) + " ";
            size_t at = report.find(line);
            EXPECT_NE(at, std::string::npos) << report;
            if (at == std::string::npos)
                continue;
            size_t total = report.find(" Total", at);
            EXPECT_EQ(std::stol(report.substr(total + 6)), view.tracks[i].totalTicks) << report;
        }
        return view;
    }

    RendixLibrary gs;
    std::string path;
};

TEST_F(ChordDocuments, NamedChordsAndNoteModePlayAsChords) {
    struct Case {
        std::string body;
        Events events;
    };
    const Case cases[] = {
        {"<1>=CodeMode1 ~c4",
         {On(48, 80, 0), On(52, 80, 0), On(55, 80, 0), On(48, 0, 480), On(52, 0, 0), On(55, 0, 0)}},
        {"<1>=CodeMode1 _c4",
         {On(55, 80, 0), On(52, 80, 0), On(48, 80, 0), On(55, 0, 480), On(52, 0, 0), On(48, 0, 0)}},
        // An upper-case root plays the chord an octave up.
        {"<1>=Code2 ~A8",
         {On(69, 80, 0), On(72, 80, 0), On(76, 80, 0), On(69, 0, 240), On(72, 0, 0), On(76, 0, 0)}},
        // Note mode takes the downward table: c e- g b- from the top.
        {"<1>=NoteMode3 c8 r8",
         {On(58, 80, 0), On(55, 80, 0), On(51, 80, 0), On(48, 80, 0), On(58, 0, 240), On(55, 0, 0),
          On(51, 0, 0), On(48, 0, 0)}},
        // Type 0 is the root alone.
        {"<1>=~g+4", {On(56, 80, 0), On(56, 0, 480)}},
        {"<1>=KeyOnTiming10 Code1 ~c4",
         {On(48, 80, 0), On(52, 80, 10), On(55, 80, 10), On(48, 0, 460), On(52, 0, 0), On(55, 0, 0)}},
        {"<1>=GuiterMode1 (ceg)",
         {On(48, 80, 0), On(52, 80, 0, 1), On(55, 80, 0, 2), On(48, 0, 480), On(52, 0, 0, 1),
          On(55, 0, 0, 2)}},
        // A group opened before the last one closed ends it.
        {"<1>=(c8(e8)", {On(48, 80, 0), On(48, 0, 240), On(52, 80, 0), On(52, 0, 240)}},
        {"<1>={ce}&{ce}", {On(48, 80, 0), On(52, 80, 0), On(48, 0, 960), On(52, 0, 0)}},
    };
    for (const Case &tc : cases) {
        SmfView view = Convert(tc.body, 1);
        if (view.tracks.size() != 1)
            continue;
        EXPECT_EQ(ChannelEvents(view.tracks[0]), tc.events) << tc.body;
    }
}

TEST_F(ChordDocuments, ChordTypeEndsWithItsTrack) {
    SmfView view = Convert("<1>=Code1 ~c4 =~c4", 2);
    ASSERT_EQ(view.tracks.size(), 2u);
    EXPECT_EQ(ChannelEvents(view.tracks[0]).size(), 6u);
    EXPECT_EQ(ChannelEvents(view.tracks[1]), (Events{On(48, 80, 0), On(48, 0, 480)}));
}

TEST_F(ChordDocuments, PortamentoGlidesEachNoteOverItsOwnLength) {
    SmfView view = Convert("<1>=Port2 c4 Port0 d4", 1);
    ASSERT_EQ(view.tracks.size(), 1u);
    EXPECT_EQ(ChannelEvents(view.tracks[0]),
              (Events{On(48, 80, 0), Cc(84, 48, 0), On(50, 80, 0), On(48, 0, 480), On(50, 0, 0),
                      On(50, 80, 0), On(50, 0, 480)}));
    EXPECT_EQ(view.tracks[0].totalTicks, 960);

    // A downward shift, tied notes doubled as one unit, and upper-case notes.
    view = Convert("<1>=Port-2 C4&C4", 1);
    ASSERT_EQ(view.tracks.size(), 1u);
    EXPECT_EQ(ChannelEvents(view.tracks[0]),
              (Events{On(60, 80, 0), Cc(84, 60, 0), On(58, 80, 0), On(60, 0, 960), On(58, 0, 0)}));
}

TEST_F(ChordDocuments, NumbersOfEveryFormReachTheWriters) {
    // Hexadecimal, signed and signed-zero parameters. (A blank after a number
    // is dropped, so a note letter right after a hexadecimal number would be
    // read as one of its digits; "T120" stands between them.)
    SmfView view = Convert("<1>=V$40 T120 c8 V-$10 T120 d8 V+0 e8", 1);
    ASSERT_EQ(view.tracks.size(), 1u);
    EXPECT_EQ(ChannelEvents(view.tracks[0]), (Events{On(48, 64, 0), On(48, 0, 240), On(50, 48, 0),
                                                     On(50, 0, 240), On(52, 0, 0), On(52, 0, 240)}));
}

TEST_F(ChordDocuments, MmlTimeCountsChordsAndPortamento) {
    struct Case {
        const char *fragment;
        int ticks;
    };
    for (Case tc : {Case{"c4.d8L16e", 1080}, Case{"Code1 ~c4. _d8", 960}, Case{"(c4e2)", 960},
                    Case{"Port3 c4&c4 d8", 1200}, Case{"NoteMode1 c4 (c8e8g8)", 720}}) {
        std::string out = "stale";
        EXPECT_EQ(gs.MmlTimeText(tc.fragment, out), tc.ticks) << tc.fragment;
        EXPECT_EQ(out, "") << tc.fragment;
    }
}

TEST_F(ChordDocuments, ChordGroupFaultsAreReportedWithTheirStage) {
    struct Case {
        const char *body;
        const char *message;
        int stage;
    };
    // Every track ends in a phrase mark once the tracks are merged, so an
    // unclosed "(" group meets "^" first.
    for (Case tc :
         {Case{"<1>=(ce^g)", " ')' :not find", 0x308}, Case{"<1>=c4 (ceg", " ')' :not find", 0x308},
          Case{"<1>=c4 {ceg", " ')' :not find!", 0x308}, Case{"<1>={ce%g}", " '%' :prphibition code!", 0x308},
          Case{"<1>=c=(ce}", " '}':not close code!", 0x308}, Case{"<2>=~r4", "jump code err!", 0x400}}) {
        std::string log;
        EXPECT_EQ(gs.ConvertText(path, Document(tc.body, 1), log), 0) << tc.body;
        EXPECT_NE(log.find(std::string("Message: ") + tc.message + "\n"), std::string::npos)
            << tc.body << "\n"
            << log;
        int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
        char *message = nullptr;
        char *code = nullptr;
        gs.ErrHandle(kind, stage, message, channel, track, phrase, code);
        EXPECT_EQ(kind, 1) << tc.body;
        EXPECT_EQ(stage, tc.stage) << tc.body;
    }
}

} // namespace
