// Whole documents through GS_Convert for the behaviours of the letter
// commands, the note-name and loop stages, the note modes, the writers'
// lasting values, fades and raw bytes: each written file is compared byte for
// byte and read back by python3-mido and midicsv, so the chunk lengths and
// delta times are checked by a reader that is not ours.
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
#include "writers_code.h"

using namespace rendix_test;

namespace {

using writers_test::Hex;

class CommandDocuments : public GsDocumentTest {
  protected:
    // The bytes of every MTrk chunk after its 8-byte head, as hex, one chunk
    // per line; the file is also read back by mido and midicsv.
    std::string TrackBodies() {
        std::ifstream f(path_, std::ios::binary);
        const std::string file(std::istreambuf_iterator<char>(f), {});
        std::string out;
        size_t p = 14;
        while (p + 8 <= file.size() && file.compare(p, 4, "MTrk") == 0) {
            const size_t n = (size_t(uint8_t(file[p + 4])) << 24) | (size_t(uint8_t(file[p + 5])) << 16) |
                             (size_t(uint8_t(file[p + 6])) << 8) | size_t(uint8_t(file[p + 7]));
            if (!out.empty())
                out += " | ";
            out += Hex(file.substr(p + 8, n));
            p += 8 + n;
        }
        EXPECT_EQ(p, file.size()) << "chunks do not cover the file";
        view_ = ReadWithMido(path_);
        EXPECT_TRUE(view_.ok) << view_.error;
        int code = -1;
        const std::string csv = ReadWithMidicsv(path_, &code);
        EXPECT_EQ(code, 0) << csv;
        return out;
    }

    // Message and code text that GS_ErrHandle hands out after a failure.
    std::string Failure(std::string *code = nullptr) {
        int kind = 0, stage = 0, channel = 0, track = 0, phrase = 0;
        char *message = nullptr;
        char *codeText = nullptr;
        lib_->ErrHandle(kind, stage, message, channel, track, phrase, codeText);
        if (code)
            *code = codeText ? codeText : "";
        return message ? message : "";
    }

    SmfView view_;
};

TEST_F(CommandDocuments, LetterCommandsGiveTheirExactEvents) {
    struct Case {
        const char *body;
        const char *chunks; // track bodies after "MTrk" and the length
    } cases[] = {
        // A staccato not smaller than the note leaves it whole.
        {"<1>=Q480c4", "00 90 30 50 83 60 30 00 00 FF 2F 00"},
        // "R" alone is the default length; "R+1" then counts from 127 to 128 (tb/32).
        {"<1>=c4Rc4R+1c4",
         "00 90 30 50 83 60 30 00 83 60 30 50 83 60 30 00 0F 30 50 83 60 30 00 00 FF 2F 00"},
        // A rest after a note lengthens the delta after its note off.
        {"<1>=c4r4", "00 90 30 50 83 60 30 00 83 60 FF 2F 00"},
        // After S every note sounds at velocity 0 and V changes nothing.
        {"<1>=Sc4V100c4", "00 90 30 00 83 60 30 00 00 30 00 83 60 30 00 00 FF 2F 00"},
        // The pushed default length comes back at "]".
        {"<1>=[L8]c", "00 90 30 50 83 60 30 00 00 FF 2F 00"},
        // Notes of a group start together and end by their own lengths.
        {"<1>=(c4e2)", "00 90 30 50 00 34 50 83 60 30 00 83 60 34 00 00 FF 2F 00"},
        // Devision sets the default length to a quarter of the new base.
        {"<1>=L8Dev960c", "00 90 30 50 87 40 30 00 00 FF 2F 00"},
        // The relative channel counts from 0, not from the tag's channel 4.
        {"<5>=Ch+1c4", "00 91 30 50 83 60 30 00 00 FF 2F 00"},
        // An L of one channel stays in the default-length slot of the next.
        {"<1>=L8c\n<2>=c", "00 90 30 50 81 70 30 00 00 FF 2F 00 | 00 91 30 50 81 70 30 00 00 FF 2F 00"},
        // A wait in the keep form repeats the last wait, also in a later channel.
        {"<1>=c4W10\n<2>=c4W-,c4",
         "00 90 30 50 83 60 30 00 0A FF 2F 00 | 00 91 30 50 83 60 30 00 0A 30 50 83 60 30 00 00 FF 2F 00"},
        // Half-width katakana note names, the longest first.
        {"<1>=\xc4\xde\xda\xd0\xcc\xa7\xbf\xd7\xbc",
         "00 90 30 50 83 60 30 00 00 32 50 83 60 32 00 00 34 50 83 60 34 00 00 35 50 83 60 35 00 "
         "00 37 50 83 60 37 00 00 39 50 83 60 39 00 00 3B 50 83 60 3B 00 00 FF 2F 00"},
        // A ":|" without "|:" repeats the track from its "=".
        {"<1>=c:|1", "00 90 30 50 83 60 30 00 00 30 50 83 60 30 00 00 FF 2F 00"},
        // Note mode 3 plays each note as the chord of its row, top note first.
        {"<1>=NoteMode3 c8d8",
         "00 90 3A 50 00 37 50 00 33 50 00 30 50 81 70 3A 00 00 37 00 00 33 00 00 30 00 "
         "00 3C 50 00 39 50 00 35 50 00 32 50 81 70 3C 00 00 39 00 00 35 00 00 32 00 00 FF 2F 00"},
        // A raw note-on keeps the channel nibble written, whatever Ch says.
        {"<1>=Ch2 $90,$30,$40,0 c4", "00 90 30 40 00 92 30 50 83 60 30 00 00 FF 2F 00"},
        // A raw set-tempo event adds no time: the track still lasts 480.
        {"<1>=$FF,$51,3,$07,$A1,$20,0 c4", "00 FF 51 03 07 A1 20 00 90 30 50 83 60 30 00 00 FF 2F 00"},
        // The sequencer-specific length counts the closing F7.
        {"<1>=SpecificEvent3,1,2,3 c4", "00 FF 7F 04 01 02 03 F7 00 90 30 50 83 60 30 00 00 FF 2F 00"},
        // The Roland device byte follows DeviceID; master volume is universal.
        {"<1>=DeviceID17 GS_Reset M.Vol100",
         "00 F0 0A 41 11 42 12 40 00 7F 00 41 F7 00 F0 07 7F 7F 04 01 00 64 F7 00 FF 2F 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_GT(Convert(c.body), 0) << log_;
        EXPECT_EQ(TrackBodies(), c.chunks);
    }
}

TEST_F(CommandDocuments, WriterFailuresNameTheirMessage) {
    struct Case {
        const char *body;
        const char *message;
    } cases[] = {
        {"<1>=]", "\"[\",\"]\" "
                  "\x82\xcd\x93\xaf\x90\x94\x82\xc9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42"},
        {"<1>=T0", "tempo zero number err!"},
        {"<1>=T+0", "tempo zero number err!"},
        {"<1>=Title c", "title event err!"},
        {"<1>=CFadeIn0,127,\"r1\"", "channel fade-in err!"},
        {"<1>=c4 EndOfTrack c4", "running statas err!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(Convert(c.body), 0);
        EXPECT_EQ(Failure(), c.message);
    }
}

TEST_F(CommandDocuments, KatakanaThatIsNoNoteNamesItsByte) {
    EXPECT_EQ(Convert("<1>=c\xb1"), 0);
    std::string code;
    EXPECT_EQ(Failure(&code), "cana code err!");
    EXPECT_EQ(code, "\xb1");
}

TEST_F(CommandDocuments, ChannelVolumeCarriesIntoTheNextConversion) {
    ASSERT_GT(Convert("<1>=ChannelVolume100 ChannelVolume+10 ChannelVolume200"), 0) << log_;
    // Running status leaves one B0 for the three; 200 is written as 200 & 0x7f.
    EXPECT_EQ(TrackBodies(), "00 B0 07 64 00 07 6E 00 07 48 00 FF 2F 00");
    ASSERT_GT(Convert("<1>=ChannelVolume+10"), 0) << log_;
    EXPECT_EQ(TrackBodies(), "00 B0 07 52 00 FF 2F 00"); // (200 + 10) & 0x7f
}

TEST_F(CommandDocuments, FadesRampOverTheirRests) {
    // 1920 ticks in steps of 7: 274 steps, 1918 ticks; the first event carries
    // 1, the last 127 with the delta 0.
    ASSERT_GT(Convert("<1>=CFadeIn1,127,\"r1\""), 0) << log_;
    TrackBodies();
    ASSERT_EQ(view_.tracks.size(), 1u);
    const auto &events = view_.tracks[0].events;
    EXPECT_EQ(view_.tracks[0].totalTicks, 1918);
    ASSERT_GE(events.size(), 3u);
    EXPECT_NE(events.front().find("control=7 value=1 "), std::string::npos) << events.front();
    const std::string &last = events[events.size() - 2]; // before the end of track
    EXPECT_NE(last.find("control=7 value=127 time="), std::string::npos) << last;

    // A master fade writes all sixteen channels at each new value.
    ASSERT_GT(Convert("<1>=MFadeIn1,127,\"r1\""), 0) << log_;
    TrackBodies();
    ASSERT_EQ(view_.tracks.size(), 1u);
    EXPECT_EQ(view_.tracks[0].totalTicks, 1918);
    int controls = 0;
    for (const std::string &e : view_.tracks[0].events)
        if (e.find("control_change") != std::string::npos)
            ++controls;
    EXPECT_EQ(controls % 16, 0);
    EXPECT_EQ(controls, 16 * 127); // every value from 1 to 127 is reached
}

} // namespace
