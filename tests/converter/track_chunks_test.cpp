// Running status, MTrk chunks and variable-length quantities.
#include <gtest/gtest.h>

#include "stage_helpers.h"

using namespace rendix;
using stage_test::Bytes;
using stage_test::Holding;
using stage_test::RaisedBy;
using stage_test::WorkBuffer;

namespace {

// 7-bit groups go high first, with the top bit set on every byte but the last: 0x80 is groups 1
// and 0, written 81 00.
TEST(VarLen, WritesAndReadsTheShortestForm) {
    struct Case {
        uint32_t value;
        std::string bytes;
    } cases[] = {
        {0, Bytes({0x00})},
        {0x7f, Bytes({0x7f})},
        {0x80, Bytes({0x81, 0x00})},
        {0x3fff, Bytes({0xff, 0x7f})},
        {0x4000, Bytes({0x81, 0x80, 0x00})},
        {0x0fffffff, Bytes({0xff, 0xff, 0xff, 0x7f})},
        {0x10000000, Bytes({0x00})}, // four bytes keep the low 28 bits
    };
    for (const Case &c : cases) {
        WorkBuffer out;
        uint8_t *cursor = out.data();
        // WriteVarLen moves cursor past what it wrote, so cursor - data is the written length.
        WriteVarLen(c.value, cursor, out.data() + kBufferSize);
        EXPECT_EQ(out.Text(cursor - out.data()), c.bytes) << c.value;
        const uint8_t *in = out.data();
        // 0x10000000 is only written: its single 00 byte reads back as 0, not as the value.
        if (c.value < 0x10000000) {
            EXPECT_EQ(ReadVarLen(in, cursor), static_cast<int32_t>(c.value));
        }
    }
}

// Five bytes 81 80 80 80 00 give 1 shifted left by 28, which is 0x10000000 and wider than the
// writer emits. A sixth byte makes the reader return -1 instead of raising.
TEST(VarLen, ReadsFiveBytesAtMost) {
    std::string five = Bytes({0x81, 0x80, 0x80, 0x80, 0x00});
    std::string six = Bytes({0x81, 0x80, 0x80, 0x80, 0x80, 0x00});
    const uint8_t *p = reinterpret_cast<const uint8_t *>(five.data());
    EXPECT_EQ(ReadVarLen(p, p + five.size()), 0x10000000);
    p = reinterpret_cast<const uint8_t *>(six.data());
    EXPECT_EQ(ReadVarLen(p, p + six.size()), -1);
}

TEST(VarLen, FailsAtTheBufferEnds) {
    // Both calls raise whatever LimitMessage holds, so the test sets it first. One byte of room
    // cannot take 0x80's two bytes, and 81 80 ends while a continuation bit is still set.
    LimitMessage = "running statas err!";
    WorkBuffer out;
    uint8_t *cursor = out.data() + kBufferSize - 1;
    EXPECT_EQ(RaisedBy([&] { WriteVarLen(0x80, cursor, out.data() + kBufferSize); }), "running statas err!");
    std::string open = Bytes({0x81, 0x80});
    const uint8_t *p = reinterpret_cast<const uint8_t *>(open.data());
    EXPECT_EQ(RaisedBy([&] { ReadVarLen(p, p + open.size()); }), "running statas err!");
}

// An MTrk tag with a zero length, as the code streams carry it before WriteMTrk fills lengths in.
const std::string kHead = "MTrk" + Bytes({0, 0, 0, 0});

struct Outcome {
    std::string text;
    std::string message;
};

// Runs MakeRunningStatus over a copy held in a work buffer. It returns the output of the returned
// length, or only the message when the call raised.
Outcome Running(const std::string &raw) {
    WorkBuffer in = Holding(raw);
    WorkBuffer out;
    long n = 0;
    std::string message =
        RaisedBy([&] { n = MakeRunningStatus(in.data(), out.data(), static_cast<long>(raw.size())); });
    return {message.empty() ? out.Text(n) : std::string(), message};
}

// The third event's 0x90 repeats the status before it and is dropped. 0xb0 and the 0x90 after it
// differ from their predecessors, so both keep their bytes.
TEST(MakeRunningStatus, DropsRepeatedChannelStatus) {
    std::string raw = kHead + Bytes({0x00, 0x90, 0x30, 0x50, 0x83, 0x60, 0x90, 0x30, 0x00, 0x00, 0xb0,
                                     0x07, 0x64, 0x00, 0x90, 0x32, 0x50, 0x00, 0xff, 0x2f, 0x00}) +
                      "//";
    std::string expected = kHead + Bytes({0x00, 0x90, 0x30, 0x50, 0x83, 0x60, 0x30, 0x00, 0x00, 0xb0,
                                          0x07, 0x64, 0x00, 0x90, 0x32, 0x50, 0x00, 0xff, 0x2f, 0x00}) +
                           "//";
    Outcome r = Running(raw);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.text, expected);
    EXPECT_EQ(ErrorState.Kind, 0);
    EXPECT_EQ(ErrorState.Stage, 0x401);
    EXPECT_EQ(ErrorState.Track, -1);
}

// A sysex F0, a meta FF and a new MTrk head each clear the remembered status, so every C0 after
// them is written in full.
TEST(MakeRunningStatus, SystemEventsAndNewTracksForgetTheStatus) {
    std::string raw = kHead +
                      Bytes({0x00, 0xc0, 0x05, 0x00, 0xf0, 0x03, 0x7e, 0x7f, 0xf7, 0x00, 0xc0, 0x06,
                             0x00, 0xff, 0x01, 0x01, 'x',  0x00, 0xc0, 0x07, 0x00, 0xff, 0x2f, 0x00}) +
                      kHead + Bytes({0x00, 0xc0, 0x07, 0x00, 0xff, 0x2f, 0x00}) + "//";
    Outcome r = Running(raw);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.text, raw); // every status byte stays
}

// Delta 80 80 00 is 0 with padding and becomes 00. Delta 80 81 00 is (1<<7) = 0x80 and becomes 81
// 00.
TEST(MakeRunningStatus, ReencodesLongDeltas) {
    std::string raw =
        kHead + Bytes({0x80, 0x80, 0x00, 0x90, 0x30, 0x50, 0x80, 0x81, 0x00, 0xff, 0x2f, 0x00}) + "//";
    std::string expected = kHead + Bytes({0x00, 0x90, 0x30, 0x50, 0x81, 0x00, 0xff, 0x2f, 0x00}) + "//";
    EXPECT_EQ(Running(raw).text, expected);
}

TEST(MakeRunningStatus, RefusesBytesThatStartNoEvent) {
    // The delta 00 after an end of track written inside a track.
    ErrorState = {};
    Outcome r = Running(kHead + Bytes({0x00, 0xff, 0x2f, 0x00, 0x00, 0xff, 0x2f, 0x00}) + "//");
    EXPECT_EQ(r.message, "running statas err!");
    // CodeChar stays 0 here, unlike the F4 case, where it holds the refused byte.
    EXPECT_EQ(ErrorState.CodeChar, 0);
    ErrorState = {};
    r = Running(kHead + Bytes({0x00, 0xf4, 0x00}) + "//");
    EXPECT_EQ(r.message, "running statas err!");
    EXPECT_EQ(static_cast<uint8_t>(ErrorState.CodeChar), 0xf4);
    // A stream cut inside an event, with no "//" end, fails with the same message.
    EXPECT_EQ(Running(kHead + Bytes({0x00, 0x90, 0x30})).message, "running statas err!");
}

struct Chunks {
    std::string image;
    long appended = 0;
    std::string message;
};

// before defaults to 14, the size of an MThd chunk (4 + 4 + 6), so the chunks start where a header
// would end.
Chunks WriteChunks(const std::string &compressed, long before = 14) {
    WorkBuffer in = Holding(compressed);
    WorkBuffer image;
    uint8_t *cursor = image.data() + before;
    Chunks c;
    c.message = RaisedBy([&] {
        // WriteMTrk gets the image start beside the cursor, so it can measure the room left up to
        // kBufferSize.
        c.appended = WriteMTrk(in.data(), cursor, image.data(), static_cast<long>(compressed.size()));
    });
    // After a raise, appended is still 0, so image comes out empty.
    c.image = image.Text(before + c.appended).substr(static_cast<size_t>(before));
    return c;
}

TEST(WriteMTrk, FillsInChunkLengths) {
    // Each length is the body size after the 8-byte head: 4 for the single end event, 12 for each
    // three-note track, so three of those tracks append 3 × 20 = 60.
    Chunks one = WriteChunks(kHead + Bytes({0x00, 0xff, 0x2f, 0x00}) + "//");
    EXPECT_EQ(one.message, "");
    EXPECT_EQ(one.image, "MTrk" + Bytes({0, 0, 0, 4, 0x00, 0xff, 0x2f, 0x00}));

    std::string track =
        kHead + Bytes({0x00, 0x90, 0x30, 0x50, 0x83, 0x60, 0x30, 0x00, 0x00, 0xff, 0x2f, 0x00});
    Chunks three = WriteChunks(track + track + track + "//");
    EXPECT_EQ(three.appended, 3 * 20);
    std::string chunk = "MTrk" + Bytes({0, 0, 0, 12}) + track.substr(8);
    EXPECT_EQ(three.image, chunk + chunk + chunk);
}

TEST(WriteMTrk, DataBytesThatSpellMarksStayData) {
    // Key 47 at velocity 47 is 2F 2F, the channel end mark's bytes.
    std::string events = Bytes({0x00, 0x90, 0x2f, 0x2f, 0x2f, 0x2f, 0x2f, 0x00, 0xff, 0x01, 0x04}) + "MTrk" +
                         Bytes({0x00, 0xff, 0x2f, 0x00});
    // The events are walked one by one rather than searched: the delta 2F and a text meta whose
    // four data bytes spell "MTrk" stay inside the one chunk.
    Chunks c = WriteChunks(kHead + events + "//");
    EXPECT_EQ(c.message, "");
    // The length fits in the last header byte because events is shorter than 256 bytes.
    EXPECT_EQ(c.image, "MTrk" + Bytes({0, 0, 0, static_cast<int>(events.size())}) + events);
}

TEST(WriteMTrk, FailsWhenTheImageIsFull) {
    std::string stream = kHead + Bytes({0x00, 0xff, 0x2f, 0x00}) + "//";
    // Six bytes before the end cannot hold the 8-byte head. Below, a stream cut after 00 90 with
    // no "//" fails the same way.
    Chunks c = WriteChunks(stream, kBufferSize - 6);
    EXPECT_EQ(c.message, "MTrk write err!");
    EXPECT_EQ(WriteChunks(kHead + Bytes({0x00, 0x90})).message, "MTrk write err!");
}

// A track long enough for the straight steps of both stages: notes on two
// channels with one- and two-byte deltas, program changes (one data byte), a
// three-byte delta and a delta written with a leading 0x80. raw is the code
// stream, running the same after running status.
struct LongTrack {
    std::string raw;
    std::string running;
};

// Builds raw and running side by side, each event followed by its delta. The running copy drops a
// status equal to the previous event's and writes each delta in its shortest form.
LongTrack MakeLongTrack() {
    LongTrack t{kHead + Bytes({0x00}), kHead + Bytes({0x00})};
    int last = -1;
    auto event = [&](std::initializer_list<int> bytes, std::initializer_list<int> delta,
                     std::initializer_list<int> shortest) {
        const int status = *bytes.begin();
        t.raw += Bytes(bytes) + Bytes(delta);
        std::string kept = Bytes(bytes);
        // last follows every status across channels, so a 0x91 after 0x90 keeps its byte, and so
        // does the 0x90 after it.
        if (status == last)
            kept.erase(0, 1);
        last = status;
        t.running += kept + Bytes(shortest);
    };
    for (int i = 0; i < 40; ++i) {
        event({0x90, 0x30 + i % 5, 0x50}, {0x83, 0x60}, {0x83, 0x60});
        event({0x90, 0x30 + i % 5, 0x00}, {0x00}, {0x00});
        if (i % 7 == 3)
            event({0xc1, i}, {0x81, 0x80, 0x00}, {0x81, 0x80, 0x00});
        if (i % 9 == 4)
            event({0x91, 0x40, 0x40}, {0x80, 0x05}, {0x05});
    }
    t.raw += Bytes({0xff, 0x2f, 0x00}) + "//";
    t.running += Bytes({0xff, 0x2f, 0x00}) + "//";
    return t;
}

TEST(MakeRunningStatus, LongTracksAndTheirCutsAtEveryByte) {
    const LongTrack t = MakeLongTrack();
    // The whole stream converts exactly into the hand-built running copy.
    Outcome whole = Running(t.raw);
    EXPECT_EQ(whole.message, "");
    EXPECT_EQ(whole.text, t.running);
    // Cut anywhere, the stream has no end mark: every cut fails cleanly.
    for (size_t n = 0; n + 2 < t.raw.size(); ++n)
        EXPECT_EQ(Running(t.raw.substr(0, n)).message, "running statas err!") << n;
}

TEST(WriteMTrk, LongTracksFitOnlyBeforeTheImageEnd) {
    const std::string stream = MakeLongTrack().running;
    // body is the stream without its 8-byte head and its trailing "//"; chunk adds back the 8
    // bytes of MTrk tag and length.
    const std::string body = stream.substr(8, stream.size() - 10);
    const long chunk = static_cast<long>(body.size()) + 8;
    Chunks whole = WriteChunks(stream);
    EXPECT_EQ(whole.message, "");
    EXPECT_EQ(whole.image.substr(8), body);
    // The image must keep room after the last chunk; short of that, the
    // chunk fails at whatever byte the room ends.
    for (long before = kBufferSize - chunk - 24; before < kBufferSize - chunk + 24; ++before) {
        Chunks c = WriteChunks(stream, before);
        // Success needs before + chunk strictly below kBufferSize, so at least one byte must stay
        // free after the chunk.
        EXPECT_EQ(c.message, before + chunk < kBufferSize ? "" : "MTrk write err!") << before;
        if (c.message.empty()) {
            EXPECT_EQ(c.image.substr(8), body);
        }
    }
    // The same prefix cuts, none of them ending in "//", make WriteMTrk fail too.
    for (size_t n = 0; n + 2 < stream.size(); ++n)
        EXPECT_EQ(WriteChunks(stream.substr(0, n)).message, "MTrk write err!") << n;
}

TEST(WriteMTrk, RefusesDeltasOfFiveBytesInLongTracks) {
    std::string events;
    for (int i = 0; i < 10; ++i)
        events += Bytes({0x90, 0x30, 0x50, 0x00});
    // The delta 81 80 80 80 00 sits between two runs of ten events: ReadVarLen reads it as
    // 0x10000000, yet WriteMTrk refuses it.
    std::string stream = kHead + Bytes({0x00}) + events +
                         Bytes({0x90, 0x30, 0x50, 0x81, 0x80, 0x80, 0x80, 0x00}) + events +
                         Bytes({0xff, 0x2f, 0x00}) + "//";
    EXPECT_EQ(WriteChunks(stream).message, "MTrk write err!");
}

} // namespace
