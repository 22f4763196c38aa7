// Whole documents through the exported GS_Convert: the written bytes, the
// track report, and a read-back of every file by independent SMF readers
// (python3-mido and midicsv).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/document_fixture.h"
#include "support/documents.h"
#include "support/rendix_loader.h"
#include "support/smf_reader.h"

using namespace rendix_test;

namespace {

// Each int is narrowed to one char, so values from 0 to 255 give one byte each. A chunk can then
// be spelled out byte by byte with its zeros, which a string built from a C literal would cut off
// at the first zero.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// Spells each byte as two uppercase hex digits with spaces between them. A mismatch against the
// expected file then shows which byte differs, instead of unprintable characters.
std::string Hex(const std::string &s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string h;
    for (unsigned char c : s) {
        if (!h.empty())
            h.push_back(' ');
        h.push_back(digits[c >> 4]);
        h.push_back(digits[c & 15]);
    }
    return h;
}

// The header chunk of a one-track file: length 6, format 1, one track and a division of 0x01E0,
// that is 480 ticks per quarter note. Every tick count in the tests below rests on this division.
const std::string kHeader1 = std::string("MThd") + Bytes({0, 0, 0, 6, 0, 1, 0, 1, 1, 0xe0});

// Adds to the document fixture the views the tests compare: the raw file at path_, the track-data
// report, the last error message and the readers' output.
class EndToEnd : public GsDocumentTest {
  protected:
    // A file that was never written opens as a failed stream and gives an empty string. The
    // failing cases rely on this to check that no output exists.
    std::string File() const {
        std::ifstream f(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // Asks the library for the track-data report, read right after a Convert so that it describes
    // that conversion.
    std::string TrackReport() const {
        std::string report;
        lib_->TotalTime(report);
        return report;
    }

    // Only the message is kept; the other out-values are filled but dropped. A null message
    // becomes an empty string so it can be compared.
    std::string ErrorMessage() const {
        int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
        char *message = nullptr;
        char *code = nullptr;
        lib_->ErrHandle(kind, stage, message, channel, track, phrase, code);
        return message ? message : "";
    }

    // Reads the file with mido; fails the test when mido or midicsv refuse it.
    SmfView ReadBack() const {
        // EXPECT rather than ASSERT lets the caller go on with the mido view and report every
        // difference. A midicsv refusal shows as a nonzero exit code next to its output.
        SmfView view = ReadWithMido(path_);
        EXPECT_TRUE(view.ok) << view.error;
        int code = -1;
        std::string csv = ReadWithMidicsv(path_, &code);
        EXPECT_EQ(code, 0) << csv;
        return view;
    }
};

// Matches by substring, so a test can give the start of an event and leave off later fields such
// as its time.
bool HasEvent(const SmfTrackView &track, const std::string &text) {
    for (const std::string &e : track.events)
        if (e.find(text) != std::string::npos)
            return true;
    return false;
}

// Counts matching events, for commands whose message must appear a set number of times.
int CountEvents(const SmfTrackView &track, const std::string &text) {
    int n = 0;
    for (const std::string &e : track.events)
        if (e.find(text) != std::string::npos)
            ++n;
    return n;
}

TEST_F(EndToEnd, TempoAndOneNoteGiveTheExactFile) {
    // MTrk with length 0x13, that is 19 bytes. They hold a tempo meta event, then a note on for
    // key 0x30 at velocity 0x50, then the delta 0x83 0x60. As a variable-length number that delta
    // is 3 * 128 + 96 = 480. The off follows as running status with velocity 0, then the end of
    // track.
    const std::string chunk =
        std::string("MTrk") + Bytes({0,    0,    0,    0x13, 0,    0xff, 0x51, 3, 7,    0xa1, 0x20, 0,
                                     0x90, 0x30, 0x50, 0x83, 0x60, 0x30, 0,    0, 0xff, 0x2f, 0});
    // The return value is the file's byte count: 14 header bytes, 8 chunk-header bytes and 19
    // event bytes, 41 in all.
    ASSERT_EQ(Convert("<1>=T120 c4"), static_cast<int>(kHeader1.size() + chunk.size())) << log_;
    // Compared as hex so that a failure prints both files readably.
    EXPECT_EQ(Hex(File()), Hex(kHeader1 + chunk));
    SmfView view = ReadBack();
    ASSERT_EQ(view.tracks.size(), 1u);
    EXPECT_EQ(view.tracks[0].totalTicks, 480);
    EXPECT_TRUE(HasEvent(view.tracks[0], "note_on channel=0 note=48 velocity=80 time=0"));
}

// Each count is at 480 ticks per quarter. For example, "c4.d8L16e" is 720 + 240 + 120 = 1080
// ticks, and a tied run such as "c4&c4&c4" sounds one note on only.
TEST_F(EndToEnd, NotesRestsAndChordsKeepTheirTimes) {
    // Per track: ticks the reader must count, and note-ons it must see.
    struct Case {
        const char *body;
        long ticks;
        int noteOns; // with a velocity above 0
    } cases[] = {
        {"<1>=c4.d8L16e", 1080, 3},
        {"<1>=r1r1r1r1 c4", 8160, 1},
        {"<1>=c4&c4&c4 r8", 1680, 1},
        {"<1>=(c4e4g4) {c2e2g2}&{c2e2g2}", 2400, 6},
        {"<1>=V38 c4 Q38 d4 T294 e4", 1440, 3},
        {"<1>=T294 c4", 480, 1},
        {"<1>=o3 c1 > c1 < < c1", 5760, 3},
        {"<1>=[L8 cc] cc", 1440, 4},
        {"<1>=KeyOnTiming10 (c4e4g4) Q20 c4", 960, 4},
        {"<1>=GuiterMode1 (c4e4g4)", 480, 3},
        {"<1>=Code1 ~c4 _c4 Code2 ~A8", 1200, 9},
        {"<1>=Note1 c4 d4", 960, 6},
        {"<1>=c4 d4\n<1>=e2", 1920, 3},
    };
    // Each case converts on the same fixture; SCOPED_TRACE names the body in any failure.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_GT(Convert(c.body), 0) << log_;
        SmfView view = ReadBack();
        ASSERT_EQ(view.tracks.size(), 1u);
        EXPECT_EQ(view.tracks[0].totalTicks, c.ticks);
        int ons = 0;
        for (const std::string &e : view.tracks[0].events)
            if (e.find("note_on") != std::string::npos && e.find("velocity=0 ") == std::string::npos)
                ++ons;
        EXPECT_EQ(ons, c.noteOns);
        // The track report counts the same ticks as the file.
        EXPECT_NE(TrackReport().find(" Total" + std::to_string(c.ticks) + "\n"), std::string::npos);
    }
}

TEST_F(EndToEnd, TracksAndChannelsBecomeChunks) {
    // Channel 1 is split by "=" into two tracks and channel 10 adds a third, so three chunks come
    // back in that order.
    ASSERT_GT(Convert("<1>=T120 c4 = r2 d4\n<10>=o3 c8c8", 3), 0) << log_;
    SmfView view = ReadBack();
    ASSERT_EQ(view.tracks.size(), 3u);
    EXPECT_EQ(view.tracks[0].totalTicks, 480);
    // The second track is a half rest then a quarter: 960 + 480 = 1440 ticks.
    EXPECT_EQ(view.tracks[1].totalTicks, 1440);
    EXPECT_EQ(view.tracks[2].totalTicks, 480);
    // The reader numbers channels from 0, so channel 10 shows as channel=9. o3 puts c at key 36,
    // twelve below the 48 of the first test.
    EXPECT_TRUE(HasEvent(view.tracks[2], "note_on channel=9 note=36 velocity=80"));
}

// MmlTimeText measures a fragment without writing a file; out stays empty when nothing fails.
TEST_F(EndToEnd, MmlTimeMeasuresAFragment) {
    std::string out;
    EXPECT_EQ(lib_->MmlTimeText("c4.d8L16e", out), 1080);
    EXPECT_EQ(out, "");
    // Two whole rests and a quarter: 2 * 1920 + 480 = 4320 ticks.
    EXPECT_EQ(lib_->MmlTimeText("r1r1 c4", out), 4320);
    // A failure while the events are written keeps the ticks reached so far.
    EXPECT_EQ(lib_->MmlTimeText("c4 T0", out), 480);
    EXPECT_NE(out.find("tempo zero number err!"), std::string::npos) << out;
}

TEST_F(EndToEnd, ControllersParametersAndSystemExclusive) {
    // GS_Reset is given twice so that the one after DeviceID17 can be told apart from the first.
    ASSERT_GT(Convert("<2>=GS_Reset DeviceID17 GS_Reset ChannelVolume100 Panpot64 PitchBendSens12 "
                      "Program5 Bend0,$40 NRPN.MSB1 DrumBank XG_SystemOn MVol100 c4"),
              0)
        << log_;
    SmfView view = ReadBack();
    ASSERT_EQ(view.tracks.size(), 1u);
    const SmfTrackView &t = view.tracks[0];
    // The first reset carries 16 as its second data byte, the one after DeviceID17 carries 17.
    EXPECT_TRUE(HasEvent(t, "sysex data=(65,16,66,18,64,0,127,0,65)"));
    EXPECT_TRUE(HasEvent(t, "sysex data=(65,17,66,18,64,0,127,0,65)"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=1 control=7 value=100"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=1 control=10 value=64"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=1 control=6 value=12"));
    EXPECT_EQ(CountEvents(t, "control=101 value=127"), 1); // RPN null after the value
    EXPECT_TRUE(HasEvent(t, "program_change channel=1 program=5"));
    EXPECT_TRUE(HasEvent(t, "pitchwheel channel=1 pitch=0"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=1 control=99 value=1"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=1 control=0 value=120"));
    EXPECT_TRUE(HasEvent(t, "sysex data=(67,17,76,0,0,126,0)"));
    EXPECT_TRUE(HasEvent(t, "sysex data=(127,127,4,1,0,100)"));
    // None of the control commands adds time, so only the c4's 480 ticks are counted.
    EXPECT_EQ(t.totalTicks, 480);
}

TEST_F(EndToEnd, MetaEventsNrpnAndPressure) {
    ASSERT_GT(Convert("<1>=SequenceNumber1000 TimeSingnature4,2,24,8 KeySignature0,0 "
                      "SpecificEvent3,1,2,3 VibratoRate64 !Rev c64 Polyphonic60,100 ChannelPressure50 "
                      "FineTune64,0 MasterFineTune0,64 SystemMode[88]1 GM1SystemOn "
                      "CopyRight\"x\" Text\"hi\" c4"),
              0)
        << log_;
    SmfView view = ReadBack();
    ASSERT_EQ(view.tracks.size(), 1u);
    const SmfTrackView &t = view.tracks[0];
    EXPECT_TRUE(HasEvent(t, "MetaMessage('sequence_number', number=1000"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('time_signature', numerator=4, denominator=4, clocks_per_click=24"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('key_signature', key='C'"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('sequencer_specific', data=(1, 2, 3, 247)"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=0 control=98 value=8"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=0 control=99 value=29"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=0 control=98 value=48"));
    // The count is checked exactly, so an extra or lost data entry of 64 fails the test.
    EXPECT_EQ(CountEvents(t, "control_change channel=0 control=6 value=64"), 3);
    EXPECT_TRUE(HasEvent(t, "polytouch channel=0 note=60 value=100"));
    EXPECT_TRUE(HasEvent(t, "aftertouch channel=0 value=50"));
    EXPECT_TRUE(HasEvent(t, "sysex data=(127,16,4,3,0,64)"));
    EXPECT_TRUE(HasEvent(t, "sysex data=(65,16,66,18,0,0,127,0,1)"));
    EXPECT_TRUE(HasEvent(t, "sysex data=(126,16,9,1)"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('copyright', text='x'"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('text', text='hi'"));
    EXPECT_EQ(t.totalTicks, 480);
}

TEST_F(EndToEnd, PortamentoMarksReworkTheNotes) {
    // PORT doubles each note with a key shift and glides from the first to the
    // second; '%' does the same for two written notes with the switch around.
    ASSERT_GT(Convert("<1>=PORT2 c4 PORT0 PortamentoSW127 d4 g4 %"), 0) << log_;
    SmfView view = ReadBack();
    ASSERT_EQ(view.tracks.size(), 1u);
    // The whole event list is compared in order, times included. Any change in where the switch,
    // the glide controller or the offs fall therefore fails.
    const std::vector<std::string> expected = {"note_on channel=0 note=48 velocity=80 time=0",
                                               "control_change channel=0 control=84 value=48 time=0",
                                               "note_on channel=0 note=50 velocity=80 time=0",
                                               "note_on channel=0 note=48 velocity=0 time=480",
                                               "note_on channel=0 note=50 velocity=0 time=0",
                                               "control_change channel=0 control=65 value=127 time=0",
                                               "control_change channel=0 control=65 value=127 time=0",
                                               "note_on channel=0 note=50 velocity=80 time=0",
                                               "control_change channel=0 control=84 value=50 time=0",
                                               "note_on channel=0 note=55 velocity=80 time=0",
                                               "note_on channel=0 note=50 velocity=0 time=480",
                                               "note_on channel=0 note=55 velocity=0 time=0",
                                               "control_change channel=0 control=65 value=0 time=0",
                                               "MetaMessage('end_of_track', time=0)"};
    EXPECT_EQ(view.tracks[0].events, expected);
    // Two quarter notes are heard after the rework: 2 * 480 = 960 ticks.
    EXPECT_EQ(view.tracks[0].totalTicks, 960);
}

TEST_F(EndToEnd, TextsFadesAndRawEvents) {
    // A raw number needs a command before it: after a note it would be the
    // note's second number, after a quoted text no number is read.
    ASSERT_GT(Convert("<1>=Title\"Song\" Marker\"A\" T120 $F0,5,$7E,$7F,9,1,$F7,0 $FF,$51,3,$07,$A1,$20,0 "
                      "MetaType5 \"la\" ChannelFadeIn1,127,\"r1\" c4"),
              0)
        << log_;
    SmfView view = ReadBack();
    ASSERT_EQ(view.tracks.size(), 1u);
    const SmfTrackView &t = view.tracks[0];
    EXPECT_TRUE(HasEvent(t, "MetaMessage('track_name', name='Song'"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('marker', text='A'"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('lyrics', text='la'"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=0 control=7 value=1 time=0"));
    EXPECT_TRUE(HasEvent(t, "control_change channel=0 control=7 value=127"));
    EXPECT_TRUE(HasEvent(t, "sysex data=(126,127,9,1)"));
    EXPECT_TRUE(HasEvent(t, "MetaMessage('set_tempo', tempo=500000"));
    EXPECT_EQ(t.totalTicks, 274 * 7 + 480);
}

// Each case must fail during conversion: the result is 0, the handler and the log give the same
// message, and no file is left.
TEST_F(EndToEnd, BadInputFailsWithAClearMessageAndNoFile) {
    struct Case {
        const char *body;
        const char *message;
    } cases[] = {
        {"<1>=Q-10 c4", "delta time err!"},
        {"<1>=T0 c4", "tempo zero number err!"},
        {"<1>=T5 T-10 c4", "tempo number err!"},
        {"<1>=ChannelFadeIn1,127,\"\" c4", "channel fade-in err!"},
        {"<1>=SpecificEvent 40,1,2", "specific event err!"},
        {"<1>=$F0,90,1,2,3", "raw event err!"},
        // An end of track in mid-track ends the chunk early: what follows is refused.
        {"<1>=EndOfTrack c4", "running statas err!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Convert(c.body), 0);
        // Read right after the failing Convert, before the next case converts.
        EXPECT_EQ(ErrorMessage(), c.message);
        EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
        // File() is empty both for a missing file and for an empty one, so either counts as no
        // output.
        EXPECT_TRUE(File().empty());
    }
}

} // namespace
